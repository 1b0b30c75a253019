#include "platform/report/report_output.h"

#include "platform/report/heap_use.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPageRanges>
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

std::vector<int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPageIndex)
{
    std::vector<int> pages;
    if (printer.printRange() == QPrinter::CurrentPage) {
        if (currentPageIndex >= 0 && currentPageIndex < pageCount) pages.push_back(currentPageIndex);
    } else {
        const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
        for (int i = 0; i < pageCount; ++i)
            if (ranges.isEmpty() || ranges.contains(i + 1)) pages.push_back(i);
    }
    // A printer that makes its copies itself is sent the pages once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    if (copies == 1) return pages;
    std::vector<int> all;
    all.reserve(pages.size() * static_cast<std::size_t>(copies));
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) all.insert(all.end(), pages.begin(), pages.end());
    } else {
        for (int p : pages) all.insert(all.end(), static_cast<std::size_t>(copies), p);
    }
    return all;
}

void printPages(const PageModel& model, QPrinter& printer, int currentPageIndex)
{
    const std::vector<int> pages = pagesToPrint(printer, model.pageCount(), currentPageIndex);
    if (pages.empty()) return;
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    paintPages(model, printer, printer.resolution(), pages);
}

namespace {

void allowRanges(QPrintDialog& dialog)
{
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
}

}  // namespace

bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    QPrintDialog dialog(&printer, parent);
    allowRanges(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, std::max(1, model.pageCount()));
    if (dialog.exec() != QDialog::Accepted) return false;
    printPages(model, printer, currentPageIndex);
    return true;
}

void showPreview(const PageModel& model, QWidget* parent, const QString& title)
{
    PreviewWindow window(model, title, parent);
    window.exec();
}

void Report::writePdf(const QString& path)
{
    report::writePdf(run(), path);
}

void Report::showPreview(QWidget* parent)
{
    const PageModel& model = hasRun() ? pageModel() : run(defaultPrinterPaper());
    report::showPreview(model, parent, name());
    releaseRun();
    returnFreedMemory();
}

bool Report::print(QWidget* parent)
{
    // The pages are laid out for the paper chosen in the dialog, so their
    // count is not known yet: the dialog takes any range, printPages keeps
    // the pages the report has.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    allowRanges(dialog);
    dialog.setMinMax(1, 99999);
    if (dialog.exec() != QDialog::Accepted) return false;
    const PageModel& model = hasRun() ? pageModel() : run(printerPaper(printer));
    printPages(model, printer);
    return true;
}

}  // namespace kelvora::report
