#include "platform/report/report_output.h"

#include "platform/report/cups_options.h"
#include "platform/report/heap_use.h"
#include "platform/report/page_rows.h"
#include "platform/report/page_painter.h"
#include "platform/report/print_failure.h"
#include "platform/report/print_file.h"
#include "platform/report/print_server.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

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

// What the user chose for the printer and keeps from one print to the
// next: the printer or the file, the paper and the orientation.
struct PrinterChoice {
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString fileName;
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

PrinterChoice choiceOf(const QPrinter& printer)
{
    return {printer.outputFormat(), printer.printerName(), printer.outputFileName(), printer.pageLayout().pageSize(),
            printer.pageLayout().orientation()};
}

// The choices the program printer is to be made afresh with, at its next
// use: a print that failed may leave its printer unable to print again.
// Made at the next use, when a print server that had gone away may be back
// and the printer chosen known to it again.
std::optional<PrinterChoice> renewal;

QPrinter* freshPrinter(const PrinterChoice& choice)
{
    auto* fresh = new QPrinter(QPrinter::HighResolution);
    if (choice.format == QPrinter::NativeFormat && !choice.printerName.isEmpty()) {
        fresh->setPrinterName(choice.printerName);
    } else {
        fresh->setOutputFormat(QPrinter::PdfFormat);
        fresh->setOutputFileName(choice.fileName);
    }
    if (choice.paper.isValid()) fresh->setPageSize(choice.paper);
    fresh->setPageOrientation(choice.orientation);
    return fresh;
}

// One print through the program printer, from its dialog to its last page.
// When the print fails (leaves by an exception), the program printer is
// made afresh, keeping the printer or file, the paper and the orientation
// the user chose in the dialog, so that the next print starts as soundly
// as the first one did.
class ProgramPrint {
public:
    ProgramPrint() : printer_(programPrinter()), exceptions_(std::uncaught_exceptions()) {}
    ~ProgramPrint()
    {
        if (std::uncaught_exceptions() <= exceptions_) return;
        PrinterChoice choice = choiceOf(printer_);
        if (chosenOrientation_) choice.orientation = *chosenOrientation_;
        renewal = choice;
    }
    ProgramPrint(const ProgramPrint&) = delete;
    ProgramPrint& operator=(const ProgramPrint&) = delete;

    QPrinter& printer() { return printer_; }
    // The dialog was accepted: the orientation in it is the user's.
    void chosen() { chosenOrientation_ = printer_.pageLayout().orientation(); }

private:
    QPrinter& printer_;
    int exceptions_;
    std::optional<QPageLayout::Orientation> chosenOrientation_;
};

// The dialog opens on the printer, file and paper chosen last, for all
// pages of this report in one copy, first page first, collated: what was
// chosen for one print does not carry into the next.
void startAfresh(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setCopyCount(1);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setCollateCopies(true);
    removeServerPageChoice(printer);
}

// The print dialog of a report. Its range, copies and collation are the
// program's to make. The 頁面 field that the dialog offers for a CUPS
// printer hands its pages to the server, which would count them among the
// pages it is sent, not the report's: it is not offered. When no printer
// can be reached, the dialog says so above its list, which holds only the
// print to a file then.
void prepareDialog(QPrintDialog& dialog)
{
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (auto* pages = dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))) pages->hide();
    if (auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))) pages->hide();
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        auto* none = new QLabel(noPrinterMessage(), &dialog);
        none->setObjectName(QStringLiteral("noPrinter"));
        if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) layout->insertWidget(0, none);
    }
}

// Paper sizes within a point of each other are the same paper.
bool samePaper(TwipSize a, TwipSize b)
{
    a = portrait(a);
    b = portrait(b);
    return std::abs(a.width - b.width) <= kTwipsPerPoint && std::abs(a.height - b.height) <= kTwipsPerPoint;
}

// The user's paper across one print dialog: the dialog may be offered a
// paper the layout forces; unless the user picks another one there, the
// printer goes back to the user's paper when the print is over.
class UsersPaper {
public:
    explicit UsersPaper(QPrinter& printer) : printer_(printer), paper_(printer.pageLayout().pageSize()) {}
    void offered(TwipSize paper) { offered_ = paper; }
    ~UsersPaper()
    {
        if (offered_ && samePaper(printerPaper(printer_), *offered_) && paper_.isValid())
            printer_.setPageSize(paper_);
    }
    UsersPaper(const UsersPaper&) = delete;
    UsersPaper& operator=(const UsersPaper&) = delete;

private:
    QPrinter& printer_;
    QPageSize paper_;
    std::optional<TwipSize> offered_;
};

Orientation orientationOf(TwipSize paper) { return paper.width > paper.height ? Orientation::Landscape : Orientation::Portrait; }

void setOrientation(QPrinter& printer, Orientation orientation)
{
    printer.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// A message of the print under "訊息".
void tell(const QString& text)
{
    ui::UserMessages::current().show(text, ui::MessageIcon::Information, QStringLiteral("訊息"));
}

// The report prints in its own orientation: when the dialog was turned to
// the other one the user is told so, once, before anything is read or
// painted.
void keepOwnOrientation(QPrinter& printer, Orientation own)
{
    if (printerOrientation(printer) == own) return;
    tell(orientationMessage(own));
    setOrientation(printer, own);
}

}  // namespace

QPrinter& programPrinter()
{
    if (thePrinter && renewal) {
        QPrinter* fresh = freshPrinter(*renewal);
        delete thePrinter;
        thePrinter = fresh;
        renewal.reset();
    }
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

QString noPrinterMessage() { return QStringLiteral("找不到任何印表機，只能列印到檔案。"); }

QString noPageInRangeMessage(int pageCount)
{
    return QStringLiteral("所選的頁碼範圍內沒有任何頁，報表共 %1 頁。").arg(pageCount);
}

std::vector<int> chosenPages(const QPrinter& printer, int pageCount, int currentPageIndex)
{
    std::vector<int> pages;
    if (printer.printRange() == QPrinter::CurrentPage) {
        if (currentPageIndex >= 0 && currentPageIndex < pageCount) pages.push_back(currentPageIndex);
        return pages;
    }
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    for (int i = 0; i < pageCount; ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1)) pages.push_back(i);
    return pages;
}

std::vector<int> inPrintOrder(const QPrinter& printer, std::vector<int> pages)
{
    const PageSet set = pageSetOf(printer);
    std::erase_if(pages, [set](int pageIndex) { return !inPageSet(set, pageIndex + 1); });
    if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
    // The copies are made here for every printer, collated or not, and the
    // print server is sent one copy (printPages): what a printer makes of
    // copies it is asked for, uncollated ones above all, differs from one
    // printer to the next.
    const int copies = std::max(1, printer.copyCount());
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

std::vector<int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPageIndex)
{
    return inPrintOrder(printer, chosenPages(printer, pageCount, currentPageIndex));
}

QString orientationMessage(Orientation own)
{
    return own == Orientation::Landscape ? QStringLiteral("此報表為橫印報表，將以橫印列印！")
                                         : QStringLiteral("此報表為直印報表，將以直印列印！");
}

QString rowsChangedMessage()
{
    return QStringLiteral("報表的資料在預覽之後已經變動，所選的頁在新的紙張上找不到相同的內容，沒有列印。請重新預覽後再列印！");
}

bool printPages(const PageModel& model, QPrinter& printer, int currentPageIndex)
{
    return printPages(model, printer, pagesToPrint(printer, model.pageCount(), currentPageIndex));
}

bool printPages(const PageModel& model, QPrinter& printer, const std::vector<int>& pages,
                const QElapsedTimer& asked)
{
    if (pages.empty()) {
        tell(noPageInRangeMessage(model.pageCount()));
        return false;
    }
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString printerName = printer.printerName();
    // The server is asked first: a printer that cannot take the job is
    // told before any page is painted.
    if (!toFile) checkPrinterTakesJobs(printerName);
    // The pages, their set, their order and their copies are chosen.
    removeServerPageChoice(printer);
    printer.setCopyCount(1);
    const int total = static_cast<int>(pages.size());
    RunProgress printing(RunProgress::printingText(0, total));
    printing.countFrom(asked);
    const auto painted = [&printing, total](int count) { printing.setText(RunProgress::printingText(count, total)); };
    if (toFile) {
        writePdfPages(model, pages, printer.outputFileName(),
                      {printer.resolution(), printer.docName(), printer.creator()}, painted);
        return true;
    }
    try {
        paintPages(model, printer, printer.resolution(), pages, painted);
    } catch (const std::runtime_error& refused) {
        throw printerFailure(printerName, QString::fromUtf8(refused.what()));
    }
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw printerFailure(printerName, {});
    checkJobAccepted(printerName);
    return true;
}

bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex, const ReportMaker& again)
{
    ProgramPrint print;
    QPrinter& printer = print.printer();
    UsersPaper usersPaper(printer);
    startAfresh(printer);
    printer.setFullPage(true);
    applyPageLayout(printer, model);
    if (!model.isEmpty()) usersPaper.offered(model.page(0).paper);
    QPrintDialog dialog(&printer, parent);
    prepareDialog(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, std::max(1, model.pageCount()));
    if (dialog.exec() != QDialog::Accepted) return false;
    print.chosen();
    if (model.isEmpty()) return true;
    const TwipSize laidOut = model.page(0).paper;
    keepOwnOrientation(printer, orientationOf(laidOut));
    QElapsedTimer asked;   // the progress window shows two seconds from here
    asked.start();
    // The pages as the preview numbers them.
    const std::vector<int> chosen = chosenPages(printer, model.pageCount(), currentPageIndex);
    if (!again || model.paperIsFixed() || samePaper(printerPaper(printer), laidOut) || chosen.empty()) {
        printPages(model, printer, inPrintOrder(printer, chosen), asked);
        return true;
    }
    // Another paper: the report is laid out for it, as printing from the
    // main window lays it out for the paper chosen there, and prints the
    // rows of the pages chosen.
    const std::optional<RowSpan> rows = rowsOfPages(model, chosen.front(), chosen.back());
    std::unique_ptr<Report> report;
    {
        RunProgress reading(RunProgress::readingText());
        report = again();
        if (rows) report->keepOnlyPagesHolding(*rows);
        report->run(printerPaper(printer));
    }
    const std::optional<PageSpan> span = rows ? pagesHolding(report->pageModel(), *rows) : std::nullopt;
    if (!span) {
        tell(rowsChangedMessage());
    } else {
        std::vector<int> pages;
        for (int i = span->firstIndex; i <= span->lastIndex; ++i) pages.push_back(i);
        printPages(report->pageModel(), printer, inPrintOrder(printer, std::move(pages)), asked);
    }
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
    // the pages the report has. The dialog offers the report's own
    // orientation (and the paper its layout forces), and the report prints
    // in its own orientation whatever is chosen there.
    ProgramPrint print;
    QPrinter& printer = print.printer();
    UsersPaper usersPaper(printer);
    startAfresh(printer);
    const PageSettings own = pageSettingsAtStart();
    setOrientation(printer, own.orientation);
    if (own.paper == Paper::A4) {
        printer.setPageSize(QPageSize(QPageSize::A4));
        usersPaper.offered(kA4Portrait);
    }
    QPrintDialog dialog(&printer, parent);
    prepareDialog(dialog);
    dialog.setMinMax(1, 99999);
    if (dialog.exec() != QDialog::Accepted) return false;
    print.chosen();
    keepOwnOrientation(printer, own.orientation);
    QElapsedTimer asked;   // the progress window shows two seconds from here
    asked.start();
    const PageModel& model = hasRun() ? pageModel() : run(printerPaper(printer));
    printPages(model, printer, pagesToPrint(printer, model.pageCount()), asked);
    return true;
}

}  // namespace kelvora::report
