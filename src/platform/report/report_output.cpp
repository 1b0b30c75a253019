#include "platform/report/report_output.h"

#include "platform/report/heap_use.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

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

TwipSize portrait(TwipSize paper) { return {std::min(paper.width, paper.height), std::max(paper.width, paper.height)}; }

QPrinter* thePrinter = nullptr;

void deletePrinter()
{
    delete thePrinter;
    thePrinter = nullptr;
}

// The dialog opens on the printer, file and paper chosen last, for all
// pages of this report in one copy: a range chosen for another report's
// pages does not carry over.
void startAfresh(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setCopyCount(1);
}

void allowRanges(QPrintDialog& dialog)
{
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
}

// Whether the printer is set to the paper and orientation of the pages
// (paper sizes within a point of each other are the same paper).
bool printsAsLaidOut(const PageModel& model, const QPrinter& printer)
{
    if (model.isEmpty()) return true;
    const TwipSize paper = model.page(0).paper;
    const TwipSize chosen = printerPaper(printer);
    const TwipSize laidOut = portrait(paper);
    const bool landscape = paper.width > paper.height;
    return std::abs(chosen.width - laidOut.width) <= kTwipsPerPoint
           && std::abs(chosen.height - laidOut.height) <= kTwipsPerPoint
           && (printerOrientation(printer) == Orientation::Landscape) == landscape;
}

}  // namespace

QPrinter& programPrinter()
{
    if (!thePrinter) {
        thePrinter = new QPrinter(QPrinter::HighResolution);
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        const QPageSize size = info.isNull() ? QPageSize() : info.defaultPageSize();
        thePrinter->setPageSize(size.isValid() ? size : QPageSize(QPageSize::A4));
        // Gone with the application, before the printing system it uses.
        qAddPostRoutine(deletePrinter);
    }
    return *thePrinter;
}

TwipSize printerPaper(const QPrinter& printer)
{
    const QPageSize size = printer.pageLayout().pageSize();
    return size.isValid() ? portraitTwips(size) : kA4Portrait;
}

Orientation printerOrientation(const QPrinter& printer)
{
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                        : Orientation::Portrait;
}

QString noPageInRangeMessage(int pageCount)
{
    return QStringLiteral("所選的頁碼範圍內沒有任何頁，報表共 %1 頁。").arg(pageCount);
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
    if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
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

bool printPages(const PageModel& model, QPrinter& printer, int currentPageIndex)
{
    const std::vector<int> pages = pagesToPrint(printer, model.pageCount(), currentPageIndex);
    if (pages.empty()) {
        ui::UserMessages::current().show(noPageInRangeMessage(model.pageCount()), ui::MessageIcon::Information,
                                         QStringLiteral("訊息"));
        return false;
    }
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    paintPages(model, printer, printer.resolution(), pages);
    return true;
}

bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex, const ReportMaker& again)
{
    QPrinter& printer = programPrinter();
    startAfresh(printer);
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    QPrintDialog dialog(&printer, parent);
    allowRanges(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, std::max(1, model.pageCount()));
    if (dialog.exec() != QDialog::Accepted) return false;
    if (!again || printsAsLaidOut(model, printer)) {
        printPages(model, printer, currentPageIndex);
        return true;
    }
    // Another paper: the report is laid out for it, as printing from the
    // main window lays it out for the paper chosen there.
    std::unique_ptr<Report> report;
    {
        RunProgress reading(RunProgress::readingText());
        report = again();
        report->run(printerPaper(printer), printerOrientation(printer));
    }
    printPages(report->pageModel(), printer, currentPageIndex);
    report.reset();
    returnFreedMemory();
    return true;
}

void showPreview(const PageModel& model, QWidget* parent, const QString& title, const ReportMaker& again)
{
    PreviewWindow window(model, title, parent, again);
    window.exec();
}

void Report::writePdf(const QString& path)
{
    report::writePdf(run(), path);
}

void Report::showPreview(QWidget* parent, ReportMaker again)
{
    const PageModel& model = hasRun() ? pageModel() : run(printerPaper(programPrinter()));
    report::showPreview(model, parent, title(), again);
    releaseRun();
    returnFreedMemory();
}

bool Report::print(QWidget* parent)
{
    // The pages are laid out for the paper chosen in the dialog, so their
    // count is not known yet: the dialog takes any range, printPages keeps
    // the pages the report has. The orientation is the report's own unless
    // the user turned the paper in the dialog.
    QPrinter& printer = programPrinter();
    startAfresh(printer);
    const Orientation offered = printerOrientation(printer);
    QPrintDialog dialog(&printer, parent);
    allowRanges(dialog);
    dialog.setMinMax(1, 99999);
    if (dialog.exec() != QDialog::Accepted) return false;
    std::optional<Orientation> turned;
    if (printerOrientation(printer) != offered) turned = printerOrientation(printer);
    const PageModel& model = hasRun() ? pageModel() : run(printerPaper(printer), turned);
    printPages(model, printer);
    return true;
}

}  // namespace kelvora::report
