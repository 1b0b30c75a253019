// Output: PDF pages and text, painting, the font mapping, the preview window.
#include "platform/db/work_progress.h"
#include "platform/report/font_map.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "print_dialog_driver.h"
#include "report_fixture.h"
#include "support/pdf_reading.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QDir>
#include <QApplication>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// A title on every page and 30 rows of 600 twips: two A4 pages.
std::unique_ptr<Report> twoPageReport()
{
    auto r = std::make_unique<Report>("rptTwoPages");
    r->pageSettings().margins = {400, 500, 500, 500};
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= 30; ++i) data.push_back({"PO" + std::to_string(i), 1000.0 * i});
    r->setRecordset(rows({"PO", "AMT"}, data));
    auto [title, totals] = r->addGroup("GroupHeader1", "GroupFooter1");
    title.setHeight(1200).setRepeatOnEveryPage();
    title.addLabel("Label1", {3000, 100, 3000, 540}, "成本分析總表").setFont("標楷體", 18).setBorder().setAlign(Align::Center);
    title.addTextBox("fld頁次", {8000, 700, 800, 300});
    title.addLine("Line21", 0, 1150, 10000, 1150).setWeight(3);
    r->detail().setHeight(600);
    r->detail().addTextBox("txtPO", {0, 100, 1500, 300}, "PO").setFont("新細明體");
    r->detail().addTextBox("txtAMT", {1600, 100, 1500, 300}, "AMT").setFormat("#,##0").setAlign(Align::Right);
    totals.setHeight(400);
    totals.addTextBox("txtSum", {1600, 50, 1500, 300}, "AMT").setSummary(SummaryFunction::Sum, "GroupHeader1")
        .setFormat("#,##0").setAlign(Align::Right).setBold();
    int page = 0;
    title.onFormat = [r = r.get(), &title, page](const FormatInfo&) mutable {
        (void)title;
        r->textBox("fld頁次").setText(QString::number(++page));
    };
    return r;
}

}  // namespace

TEST(ReportOutput, PdfOfATwoPageReportHasTwoPagesWithTheirText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.pdf");
    auto r = twoPageReport();
    r->writePdf(path);
    ASSERT_EQ(r->pageModel().pageCount(), 2);

    EXPECT_EQ(kelvora::test::pdfPageCount(path), 2);
    EXPECT_EQ(kelvora::test::pdfPaper(path), "A4");

    const QString page1 = kelvora::test::pdfPageText(path, 1);
    const QString page2 = kelvora::test::pdfPageText(path, 2);
    EXPECT_TRUE(page1.contains("成本分析總表")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("PO1 ") && page1.contains("1,000")) << page1.toStdString();
    EXPECT_FALSE(page1.contains("PO30"));
    EXPECT_TRUE(page2.contains("成本分析總表"));
    EXPECT_TRUE(page2.contains("PO30") && page2.contains("465,000")) << page2.toStdString();
}

TEST(ReportOutput, PdfToAnUnwritablePlaceThrows)
{
    QTemporaryDir dir;
    auto r = twoPageReport();
    EXPECT_THROW(r->writePdf(dir.filePath("missing/folder/x.pdf")), std::runtime_error);
}

TEST(ReportOutput, LayoutFacesMapToInstalledFaces)
{
    const struct { const char* layout; const char* installed; } cases[] = {
        {"新細明體", "AR PL UMing TW"}, {"標楷體", "AR PL UKai TW"}, {"Arial", "Liberation Sans"},
        {"Unknown Face", "Unknown Face"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installedFamily(c.layout), c.installed);
        if (QString(c.installed) != "Unknown Face") {
            const QFont f = makeFont({c.layout, 12, false, false}, kTwipsPerPoint);
            EXPECT_TRUE(f.families().contains(c.installed)) << c.layout;
            EXPECT_EQ(f.pixelSize(), 240);
        }
    }
    EXPECT_EQ(QFontInfo(makeFont({"標楷體", 12, false, false}, kTwipsPerPoint)).family(), "AR PL UKai TW");
    EXPECT_EQ(QFontInfo(makeFont({"Arial", 12, false, false}, kTwipsPerPoint)).family(), "Liberation Sans");
}

TEST(ReportOutput, MingTextKeepsProportionalBlanksAndDigits)
{
    // A spaced heading as the cost lists print it at 10 pt fits the box
    // the layout gives it; blanks and digits are narrower than half an em.
    const QFontMetricsF ming(makeFont({"新細明體", 10, false, false}, kTwipsPerPoint));
    EXPECT_LE(ming.horizontalAdvance(QStringLiteral("印     件     名     稱")), 2130);
    EXPECT_LT(ming.horizontalAdvance(QStringLiteral(" ")), 100);
    // Chinese characters stay a full em wide, in the Ming face.
    EXPECT_NEAR(ming.horizontalAdvance(QStringLiteral("成本")), 400, 1);
}

TEST(ReportOutput, PaintingShowsTheTextInsideItsBox)
{
    auto r = twoPageReport();
    const PageModel& m = r->run();
    const QImage image = renderPage(m, 0, 96);
    // The first row's amount is right-aligned in its box: dark pixels there.
    const TextItem* amt = m.page(0).findText(u"txtAMT");
    ASSERT_NE(amt, nullptr);
    const double s = deviceScale(96);
    int dark = 0;
    for (int y = int(amt->box.top * s); y < int(amt->box.bottom() * s); ++y)
        for (int x = int(amt->box.left * s); x < int(amt->box.right() * s); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 10);
    image.save(QString(KELVORA_BINARY_DIR) + "/report_output_page1.png");
}

TEST(ReportOutput, PreviewIsAnApplicationModalTopLevelMaximisedOnItsOwnersScreen)
{
    auto r = twoPageReport();
    QWidget owner;
    owner.show();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "rptTwoPages");
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_TRUE(window->isWindow());
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->screen(), owner.screen());
        EXPECT_TRUE(window->printAction()->isEnabled());
        window->grab().save(QString(KELVORA_BINARY_DIR) + "/report_preview.png");
        checked = true;
        QTest::keyClick(window, Qt::Key_Escape);
    });
    r->showPreview(&owner);
    EXPECT_TRUE(checked);
}

TEST(ReportOutput, PreviewPaintsOnlyThePagesInViewAndMovesAndZooms)
{
    auto r = reportOfPages(40);
    const PageModel& m = r->run();
    ASSERT_EQ(m.pageCount(), 40);
    PreviewWindow window(m, "rptPages", nullptr);
    window.resize(1200, 900);
    window.show();
    QCoreApplication::processEvents();
    PagesView& view = window.pages();
    EXPECT_EQ(view.fit(), PagesView::Fit::PageWidth);
    EXPECT_GE(view.paintedPageCount(), 1);
    EXPECT_LE(view.paintedPageCount(), 3);
    EXPECT_EQ(view.currentPageIndex(), 0);

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentPageIndex(), 39);
    EXPECT_LE(view.paintedPageCount(), 6);

    view.setFit(PagesView::Fit::WholePage);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentPageIndex(), 39);
    const double wholePage = view.zoom();
    view.setZoom(wholePage * 2);
    EXPECT_EQ(view.fit(), PagesView::Fit::None);
    EXPECT_NEAR(view.zoom(), wholePage * 2, 1e-9);
    view.showPage(9);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentPageIndex(), 9);
    // A zoom typed into the toolbar's box.
    auto* zoom = window.findChild<QComboBox*>();
    ASSERT_NE(zoom, nullptr);
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), "250");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_NEAR(view.zoom(), 2.5, 1e-9);
    EXPECT_EQ(view.currentPageIndex(), 9);
    // Zoomed far in, the part in view is painted without a whole-page image.
    view.setZoom(8);
    view.showPage(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentPageIndex(), 20);
    // The page's text lies an inch in from its corner: bring it into view.
    view.horizontalScrollBar()->setValue(600);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 650);
    QCoreApplication::processEvents();
    const QImage shown = view.viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 100);
    window.grab().save(QString(KELVORA_BINARY_DIR) + "/report_preview_800.png");
    EXPECT_LE(view.paintedPageCount(), 12);
    window.grab().save(QString(KELVORA_BINARY_DIR) + "/report_preview_page10.png");
}

namespace {

// Prints through the print dialog that `print` opens, onto a PDF printer
// with the range and copies a user chose there; returns the PDF's pages.
int printedPages(const std::function<void()>& print, int from, int to, int copies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    Choice choice;
    if (from > 0) choice = {.range = QPrinter::PageRange, .from = from, .to = to};
    choice.copies = copies;
    printThroughDialog(print, choice, path);
    return kelvora::test::pdfPageCount(path);
}

}  // namespace

TEST(ReportOutput, PrintingHonoursTheRangeAndCopiesOfThePrintDialog)
{
    const struct { int from, to, copies, pages; } cases[] = {
        {0, 0, 1, 3}, {2, 2, 1, 1}, {2, 2, 2, 2}, {0, 0, 2, 6}, {2, 9, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " x" << c.copies);
        auto viaPrint = reportOfPages(3);
        EXPECT_EQ(printedPages([&] { EXPECT_TRUE(viaPrint->print(nullptr)); }, c.from, c.to, c.copies), c.pages);
        // The preview's print button, over the pages already laid out.
        auto viaPreview = reportOfPages(3);
        PreviewWindow window(viaPreview->run(), "rptPages", nullptr);
        EXPECT_EQ(printedPages([&] { window.printAction()->trigger(); }, c.from, c.to, c.copies), c.pages);
    }
}

TEST(ReportOutput, PagesToPrintFollowTheRangeCopiesAndCollation)
{
    const struct { QPrinter::PrintRange range; int from, to, copies; bool collate; std::vector<int> pages; } cases[] = {
        {QPrinter::AllPages, 0, 0, 1, true, {0, 1, 2}},
        {QPrinter::PageRange, 2, 3, 1, true, {1, 2}},
        {QPrinter::PageRange, 3, 7, 1, true, {2}},
        {QPrinter::PageRange, 5, 7, 1, true, {}},
        {QPrinter::CurrentPage, 0, 0, 1, true, {1}},
        {QPrinter::AllPages, 0, 0, 2, true, {0, 1, 2, 0, 1, 2}},
        {QPrinter::AllPages, 0, 0, 2, false, {0, 0, 1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPrintRange(c.range);
        if (c.from > 0) printer.setFromTo(c.from, c.to);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        EXPECT_EQ(pagesToPrint(printer, 3, 1), c.pages) << c.range << " " << c.from << "-" << c.to << " x" << c.copies;
    }
}

TEST(ReportOutput, CancellingThePrintDialogEndsQuietlyWithoutARun)
{
    auto r = twoPageReport();
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            sawDialog = true;
            dialog->reject();
        }
    });
    EXPECT_FALSE(r->print(nullptr));
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(r->hasRun());
}

TEST(ReportOutput, ALongLayoutShowsItsPageCountWithoutACancel)
{
    RunProgress::setDelay(0, 0);
    auto r = reportOfPages(30);
    QStringList seen;
    bool cancellable = true;
    r->detail().onFormat = [&](const FormatInfo&) {
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            seen << progress->labelText();
            cancellable = progress->findChild<QPushButton*>() != nullptr;
        }
    };
    r->run();
    RunProgress::setDelay(2000, 100);
    // The last row is formatted on page 29, before it moves on to page 30.
    ASSERT_EQ(seen.size(), 30);
    EXPECT_EQ(seen.front(), RunProgress::text(1));
    EXPECT_EQ(seen.back(), RunProgress::text(29));
    EXPECT_EQ(RunProgress::text(30), QStringLiteral("報表製作中，已完成 30 頁，請稍候…"));
    EXPECT_FALSE(cancellable);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);   // gone with the run
}

// Whether the user waits for the work: yes while it runs with only the
// progress window over it, also when it began inside a modal window (a
// print from the preview); no while another modal window stands over it.
// Stopped, the layout ends at its next page as on a failure.
TEST(ReportOutput, StoppedWorkEndsAtItsNextPageAndAWindowOverItIsNoWaitedWork)
{
    RunProgress::setDelay(0, 0);
    EXPECT_FALSE(RunProgress::userWaitsForWork());
    auto r = reportOfPages(30);
    std::vector<bool> waits;
    int formatted = 0;
    r->detail().onFormat = [&](const FormatInfo&) {
        ++formatted;
        waits.push_back(RunProgress::userWaitsForWork());
        if (formatted == 2) {
            QDialog over;
            over.setModal(true);
            over.show();
            waits.push_back(RunProgress::userWaitsForWork());
        }
        if (formatted == 3) db::stopWork();
    };
    QDialog preview;
    QTimer::singleShot(0, &preview, [&] {
        EXPECT_THROW(r->run(), db::WorkStopped);
        preview.accept();
    });
    preview.exec();
    db::resumeWork();
    RunProgress::setDelay(2000, 100);
    EXPECT_EQ(waits, (std::vector<bool>{true, true, false, true}));
    EXPECT_LE(formatted, 4) << "the layout went on after the stop";
    EXPECT_FALSE(RunProgress::userWaitsForWork());
}

// A step without a window (an export, whose dialog tells of it) shows none
// however long it runs and lets no event through, yet the user waits for
// it. An event announced as one that must not wait (a logout's signal) is
// let through at the next report of progress, also before a shown step's
// window would show.
TEST(ReportOutput, AWindowlessStepShowsNothingAndAnUrgentEventGetsThroughAnyStep)
{
    for (const RunProgress::Window window : {RunProgress::Window::Hidden, RunProgress::Window::Shown}) {
        SCOPED_TRACE(window == RunProgress::Window::Hidden ? "hidden" : "shown");
        RunProgress::setDelay(window == RunProgress::Window::Hidden ? 0 : 60000, 0);
        bool heard = false;
        QTimer::singleShot(0, [&] { heard = true; });
        {
            RunProgress step(RunProgress::readingText(), window);
            db::reportWorkProgress();
            db::reportWorkProgress();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_FALSE(heard);
            EXPECT_TRUE(RunProgress::userWaitsForWork());
            RunProgress::hearEventsSoon();
            db::reportWorkProgress();
            EXPECT_TRUE(heard);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        QCoreApplication::processEvents();
    }
    RunProgress::setDelay(2000, 100);
}

TEST(ReportOutput, AClosedPreviewReleasesItsPages)
{
    auto r = reportOfPages(3);
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    r->showPreview(nullptr);
    EXPECT_FALSE(r->hasRun());
    EXPECT_THROW(r->run(), std::logic_error);   // a report serves one run
}

// Painting 2,000 pages to a file through the print dialog: the progress
// window counts the pages painted while the file grows beside the place of
// the print, which it takes only when whole, and is gone when the print
// ends.
TEST(ReportOutput, PrintingManyPagesShowsTheCountOfPagesPaintedWhileTheFileGrows)
{
    RunProgress::setDelay(0, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.pdf"));
    auto r = reportOfPages(2000);
    const PageModel& model = r->run(kA4Portrait);
    struct Seen { int painted; qint64 bytes; bool inPlace; };
    // What the print has written so far: the files it holds open there.
    const auto written = [&dir] {
        qint64 bytes = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().startsWith(dir.path() + QLatin1Char('/'))) bytes += QFileInfo(fd.filePath()).size();
        return bytes;
    };
    std::vector<Seen> seen;
    QString label;
    QTimer watch;   // it fires while the progress window lets events run
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || progress->labelText() == label) return;
        label = progress->labelText();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^列印中… 第 (\\d+) 頁／共 2000 頁$")).match(label);
        ASSERT_TRUE(m.hasMatch()) << label.toStdString();
        seen.push_back({m.captured(1).toInt(), written(), QFileInfo::exists(path)});
    });
    watch.start();
    PreviewWindow window(model, "rptPages", nullptr);
    printThroughDialog([&] { window.printAction()->trigger(); }, {}, path);
    watch.stop();
    RunProgress::setDelay(2000, 100);
    EXPECT_EQ(kelvora::test::pdfPageCount(path), 2000);
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].painted, seen[i - 1].painted);
    EXPECT_GT(seen.back().bytes, seen[seen.size() / 2].bytes) << "the file grows while the pages are painted";
    EXPECT_GT(seen[seen.size() / 2].bytes, 0);
    EXPECT_FALSE(seen.back().inPlace) << "the print takes its place only when whole";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(RunProgress::printingText(3, 2000), QStringLiteral("列印中… 第 3 頁／共 2000 頁"));
}

// The wait before the printing window shows counts from the dialog's 確定:
// after a layout for the chosen paper that took longer than the wait, the
// window counts the pages from the first one painted.
TEST(ReportOutput, AfterALongLayoutThePrintingWindowShowsFromTheFirstPage)
{
    RunProgress::setDelay(300, 0);
    QTemporaryDir dir;
    auto r = reportOfPages(5);
    r->onInitialize = [] { QThread::msleep(400); };
    QStringList printing;
    QTimer watch;   // it fires while the progress window lets events run
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            if (progress->labelText().startsWith(QStringLiteral("列印中")) && !printing.contains(progress->labelText()))
                printing << progress->labelText();
    });
    watch.start();
    printThroughDialog([&] { EXPECT_TRUE(r->print(nullptr)); }, {}, dir.filePath("slow.pdf"));
    watch.stop();
    RunProgress::setDelay(2000, 100);
    ASSERT_FALSE(printing.isEmpty());
    EXPECT_EQ(printing.front(), RunProgress::printingText(1, 5));
}
