#include "platform/report/report_output.h"

#include "platform/report/page_painter.h"
#include "platform/report/report.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>

namespace kelvora::report {

namespace {

TwipSize portraitTwips(const QPageSize& size)
{
    const QSizeF points = size.definitionUnits() == QPageSize::Point ? size.definitionSize()
                                                                      : size.size(QPageSize::Point);
    const int a = qRound(points.width() * kTwipsPerPoint);
    const int b = qRound(points.height() * kTwipsPerPoint);
    return {std::min(a, b), std::max(a, b)};
}

// The preview's actions that would change the page: the layout owns those.
bool changesThePage(const QAction* action)
{
    static const char* const texts[] = {"Page setup", "Portrait", "Landscape"};
    for (const char* t : texts)
        if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", t)) return true;
    return false;
}

}  // namespace

TwipSize defaultPrinterPaper()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return kA4Portrait;
    const QPageSize size = info.defaultPageSize();
    return size.isValid() ? portraitTwips(size) : kA4Portrait;
}

TwipSize printerPaper(const QPrinter& printer)
{
    const QPageSize size = printer.pageLayout().pageSize();
    return size.isValid() ? portraitTwips(size) : kA4Portrait;
}

void printPages(const PageModel& model, QPrinter& printer)
{
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    paintAllPages(model, printer, printer.resolution());
}

void setUpPreview(QPrintPreviewDialog& dialog, const PageModel& model, QWidget* parent, const QString& title)
{
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    for (QAction* action : dialog.findChildren<QAction*>())
        if (changesThePage(action)) action->setVisible(false);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&model](QPrinter* printer) { printPages(model, *printer); });
    // Centre on the caller's window (or the screen), nearly as large.
    const QRect area = parent ? parent->window()->frameGeometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(0, 0, 1024, 768));
    dialog.resize(qMax(800, area.width() * 9 / 10), qMax(600, area.height() * 9 / 10));
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

void showPreview(const PageModel& model, QWidget* parent, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    // No parent: the preview is a top-level window of its own with its own
    // taskbar entry; application-modal, so the caller still waits.
    QPrintPreviewDialog dialog(&printer, nullptr);
    setUpPreview(dialog, model, parent, title);
    dialog.exec();
}

void Report::writePdf(const QString& path)
{
    report::writePdf(run(), path);
}

void Report::showPreview(QWidget* parent)
{
    const PageModel& model = hasRun() ? pageModel() : run(defaultPrinterPaper());
    report::showPreview(model, parent, name());
}

bool Report::print(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const PageModel& model = hasRun() ? pageModel() : run(printerPaper(printer));
    printPages(model, printer);
    return true;
}

}  // namespace kelvora::report
