// The preview window as the user drives it: its page box and buttons at
// every zoom, and printing from it through the print dialog (the page in
// view, another paper, a range without pages, the pages last first, the
// printer chosen last).
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/ui/user_messages.h"
#include "print_dialog_driver.h"
#include "report_fixture.h"
#include "support/pdf_reading.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// The work-order numbers printed on page `page` (from 1), in their order.
QStringList pdfPageWords(const QString& path, int page)
{
    const QString text = kelvora::test::pdfPageText(path, page);
    QStringList words;
    for (const QRegularExpressionMatch& m : QRegularExpression("PO\\d+").globalMatch(text)) words << m.captured();
    return words;
}

// The program's printer as it is at the start of a program run.
void freshPrinter()
{
    QPrinter& printer = programPrinter();
    printer.setOutputFileName(QString());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageOrder(QPrinter::FirstPageFirst);
}

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { freshPrinter(); }
    void TearDown() override { freshPrinter(); }

    QTemporaryDir dir;
    ui::ScopedRecordedMessages messages;
};

// Presses a toolbar button of the window as the user does.
void press(PreviewWindow& window, const QString& text)
{
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() != text) continue;
        for (QToolBar* bar : window.findChildren<QToolBar*>())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

void chooseZoom(PreviewWindow& window, const QString& zoom)
{
    if (zoom == QStringLiteral("符合頁寬") || zoom == QStringLiteral("整頁")) {
        press(window, zoom);
        return;
    }
    auto* box = window.findChild<QComboBox*>();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), zoom);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The window shown at a size that holds more than one page at small zooms.
void showAsTheUserSeesIt(PreviewWindow& window)
{
    window.resize(1200, 900);
    window.show();
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(PreviewWindowTest, ThePageBoxAndTheButtonsMoveOnePageAtEveryZoom)
{
    auto r = reportOfPages(40);
    PreviewWindow window(r->run(), "rptPages", nullptr);
    showAsTheUserSeesIt(window);
    auto* box = window.findChild<QSpinBox*>();
    QScrollBar* scroll = window.pages().verticalScrollBar();
    for (const QString zoom : {"10%", "25%", "36%", "50%", "75%", "100%", "符合頁寬", "整頁"}) {
        SCOPED_TRACE(zoom.toStdString());
        chooseZoom(window, zoom);
        press(window, "第一頁");
        EXPECT_EQ(box->value(), 1);
        press(window, "下一頁");
        EXPECT_EQ(box->value(), 2);
        press(window, "下一頁");
        EXPECT_EQ(box->value(), 3);
        const int thirdPageAtTheTop = scroll->value();
        press(window, "上一頁");
        EXPECT_EQ(box->value(), 2);
        press(window, "最後一頁");
        EXPECT_EQ(box->value(), 40);
        EXPECT_EQ(window.pages().currentPageIndex(), 39);
        press(window, "上一頁");
        EXPECT_EQ(box->value(), 39);
        // A page named in the box.
        auto* typed = box->findChild<QLineEdit*>();
        typed->selectAll();
        QTest::keyClicks(typed, "17");
        QTest::keyClick(typed, Qt::Key_Return);
        EXPECT_EQ(window.pages().currentPageIndex(), 16);
        // Scrolled by hand, the page whose top is at the top of the view.
        scroll->setValue(thirdPageAtTheTop);
        EXPECT_EQ(box->value(), 3);
        scroll->setValue(thirdPageAtTheTop + 2);
        EXPECT_EQ(box->value(), 3);
    }
}

TEST_F(PreviewWindowTest, CurrentPagePrintsThePageTheBoxShows)
{
    auto r = reportOfPages(40);
    PreviewWindow window(r->run(), "rptPages", nullptr);
    showAsTheUserSeesIt(window);
    chooseZoom(window, "36%");
    press(window, "下一頁");
    press(window, "下一頁");
    ASSERT_EQ(window.findChild<QSpinBox*>()->value(), 3);
    const QString path = dir.filePath("current.pdf");
    printThroughDialog([&] { window.printAction()->trigger(); }, {.range = QPrinter::CurrentPage}, path);
    EXPECT_EQ(kelvora::test::pdfPageCount(path), 1);
    EXPECT_EQ(pdfPageWords(path, 1), QStringList{"PO3"});
}

// The preview is laid out on A4; A3 chosen in its print dialog lays the
// report out again for A3, two rows to a page.
TEST_F(PreviewWindowTest, AnotherPaperChosenInThePreviewIsLaidOutAgainForIt)
{
    auto shown = reportOfPages(6);
    int madeAgain = 0;
    PreviewWindow window(shown->run(kA4Portrait), "rptPages", nullptr, [&] {
        ++madeAgain;
        return reportOfPages(6);
    });
    const QString a4 = dir.filePath("a4.pdf");
    printThroughDialog([&] { window.printAction()->trigger(); }, {}, a4);
    EXPECT_EQ(madeAgain, 0);
    EXPECT_EQ(kelvora::test::pdfPaper(a4), "A4");
    EXPECT_EQ(kelvora::test::pdfPageCount(a4), 6);

    const QString a3 = dir.filePath("a3.pdf");
    printThroughDialog([&] { window.printAction()->trigger(); }, {.paper = QPageSize::A3}, a3);
    EXPECT_EQ(madeAgain, 1);
    EXPECT_EQ(kelvora::test::pdfPaper(a3), "A3");
    EXPECT_EQ(kelvora::test::pdfPageCount(a3), 3);
    EXPECT_EQ(pdfPageWords(a3, 2), (QStringList{"PO3", "PO4"}));
    EXPECT_TRUE(messages.messages.empty());
}

// From the preview and from the main window's 列印: a range past the last
// page prints nothing and says so; 反向 prints the last page first.
TEST_F(PreviewWindowTest, ARangeWithoutPagesIsToldAndReversePrintsTheLastPageFirst)
{
    const struct {
        const char* road;
        bool fromPreview;
    } roads[] = {{"preview", true}, {"main window", false}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        messages.messages.clear();
        auto preview = reportOfPages(3);
        PreviewWindow window(preview->run(kA4Portrait), "rptPages", nullptr);
        auto printOnce = [&](const Choice& choice, const QString& path) {
            if (road.fromPreview) {
                printThroughDialog([&] { window.printAction()->trigger(); }, choice, path);
            } else {
                auto printed = reportOfPages(3);
                printThroughDialog([&] { EXPECT_TRUE(printed->print(nullptr)); }, choice, path);
            }
        };

        const QString none = dir.filePath(QString("none-%1.pdf").arg(road.road));
        printOnce({.range = QPrinter::PageRange, .from = 5, .to = 7}, none);
        EXPECT_FALSE(QFile::exists(none));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("所選的頁碼範圍內沒有任何頁，報表共 3 頁。"));
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Information);

        const QString reversed = dir.filePath(QString("reversed-%1.pdf").arg(road.road));
        printOnce({.reverse = true}, reversed);
        ASSERT_EQ(kelvora::test::pdfPageCount(reversed), 3);
        EXPECT_EQ(pdfPageWords(reversed, 1), QStringList{"PO3"});
        EXPECT_EQ(pdfPageWords(reversed, 2), QStringList{"PO2"});
        EXPECT_EQ(pdfPageWords(reversed, 3), QStringList{"PO1"});
        const QString part = dir.filePath(QString("part-%1.pdf").arg(road.road));
        printOnce({.range = QPrinter::PageRange, .from = 2, .to = 3, .reverse = true}, part);
        EXPECT_EQ(pdfPageWords(part, 1), QStringList{"PO3"});
        EXPECT_EQ(pdfPageWords(part, 2), QStringList{"PO2"});
        EXPECT_EQ(messages.messages.size(), 1u);
    }
}

// One printer for the program run: the printer, file and paper chosen at
// 列印 are what the next preview lays out on and its dialog offers.
TEST_F(PreviewWindowTest, TheNextPrintDialogOffersThePrinterFileAndPaperChosenLast)
{
    const QString path = dir.filePath("chosen.pdf");
    auto printed = reportOfPages(2);
    printThroughDialog([&] { EXPECT_TRUE(printed->print(nullptr)); }, {.paper = QPageSize::A3}, path);
    EXPECT_EQ(kelvora::test::pdfPaper(path), "A3");

    auto previewed = reportOfPages(4);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = true;
        EXPECT_EQ(window->findChild<QSpinBox*>()->maximum(), 2);   // two rows to an A3 page
        printThroughDialog([&] { window->printAction()->trigger(); }, {}, dir.filePath("again.pdf"),
                           [&](QPrintDialog& dialog) {
                               EXPECT_EQ(dialog.printer(), &programPrinter());
                               EXPECT_EQ(dialog.printer()->outputFileName(), path);
                               EXPECT_EQ(dialog.printer()->pageLayout().pageSize().id(), QPageSize::A3);
                               auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                               ASSERT_NE(file, nullptr);
                               EXPECT_EQ(file->text(), path);
                           });
        window->close();
    });
    previewed->showPreview(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(kelvora::test::pdfPaper(dir.filePath("again.pdf")), "A3");
}

// A new layout for another paper that fails is told, and the preview stays
// open on the pages it shows.
TEST_F(PreviewWindowTest, ALayoutForAnotherPaperThatFailsIsToldAndThePreviewStays)
{
    auto previewed = reportOfPages(4);
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        printThroughDialog([&] { window->printAction()->trigger(); }, {.paper = QPageSize::A3},
                           dir.filePath("failed.pdf"));
        stayed = QApplication::activeModalWidget() == window;
        window->close();
    });
    previewed->showPreview(nullptr, [] {
        auto again = reportOfPages(4);
        again->onInitialize = [] { throw std::runtime_error("the database is gone"); };
        return again;
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(QFile::exists(dir.filePath("failed.pdf")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
    EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("the database is gone")));
}

namespace {

// `count` rows of 3000 twips ("PO1" first): four to an A4 page, six to an A3 one.
std::unique_ptr<Report> reportOfRows(int count, const std::string& without = {})
{
    auto r = std::make_unique<Report>("rptRows");
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= count; ++i)
        if ("PO" + std::to_string(i) != without) data.push_back({"PO" + std::to_string(i)});
    r->setRecordset(rows({"PO"}, data));
    r->setRowKey({"PO"});
    r->detail().setHeight(3000);
    r->detail().addTextBox("txtPO", {0, 100, 1500, 300}, "PO").setFont("新細明體");
    return r;
}

}  // namespace

// Pages chosen in an A4 preview and printed on A3 are the A3 pages from the
// one holding the first chosen row to the one holding the last: 目前頁面 and
// a range alike, counted as the preview's page box counts them. A chosen
// row gone from the data meanwhile is told and prints nothing.
TEST_F(PreviewWindowTest, PagesChosenInThePreviewPrintTheirRowsOnAnotherPaper)
{
    auto shown = reportOfRows(30);
    std::string deleted;
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr, [&] { return reportOfRows(30, deleted); });
    ASSERT_EQ(window.findChild<QSpinBox*>()->maximum(), 8);
    showAsTheUserSeesIt(window);
    const struct {
        const char* what;
        Choice choice;
        int currentPage;      // in the preview, from 1
        QStringList firstPage, lastPage;
        int pages;
    } cases[] = {
        // A4 page 3 holds PO9 to PO12: A3 page 2 holds PO7 to PO12.
        {"目前頁面 3", {.range = QPrinter::CurrentPage, .paper = QPageSize::A3}, 3,
         {"PO7", "PO8", "PO9", "PO10", "PO11", "PO12"}, {"PO7", "PO8", "PO9", "PO10", "PO11", "PO12"}, 1},
        // A4 pages 4 and 5 hold PO13 to PO20: A3 pages 3 (PO13-PO18) and 4 (PO19-PO24).
        {"pages 4-5", {.range = QPrinter::PageRange, .from = 4, .to = 5, .paper = QPageSize::A3}, 1,
         {"PO13", "PO14", "PO15", "PO16", "PO17", "PO18"}, {"PO19", "PO20", "PO21", "PO22", "PO23", "PO24"}, 2},
        // The last A4 page (PO29, PO30) lies on the last A3 page.
        {"目前頁面 8", {.range = QPrinter::CurrentPage, .paper = QPageSize::A3}, 8,
         {"PO25", "PO26", "PO27", "PO28", "PO29", "PO30"}, {"PO25", "PO26", "PO27", "PO28", "PO29", "PO30"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.pages().showPage(c.currentPage - 1);
        const QString path = dir.filePath(QString::fromUtf8(c.what) + ".pdf");
        printThroughDialog([&] { window.printAction()->trigger(); }, c.choice, path);
        EXPECT_EQ(kelvora::test::pdfPaper(path), "A3");
        ASSERT_EQ(kelvora::test::pdfPageCount(path), c.pages);
        EXPECT_EQ(pdfPageWords(path, 1), c.firstPage);
        EXPECT_EQ(pdfPageWords(path, c.pages), c.lastPage);
    }
    EXPECT_TRUE(messages.messages.empty());

    deleted = "PO9";   // the first row of A4 page 3
    window.pages().showPage(2);
    const QString gone = dir.filePath("gone.pdf");
    printThroughDialog([&] { window.printAction()->trigger(); },
                       {.range = QPrinter::CurrentPage, .paper = QPageSize::A3}, gone);
    EXPECT_FALSE(QFile::exists(gone));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, rowsChangedMessage());
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
}

// What one print chose does not carry into the next: its page order, copies,
// collation and range; nor does a paper the layout forced: the paper the
// user chose last is offered again.
TEST_F(PreviewWindowTest, EachPrintStartsAfreshAndAForcedPaperIsNotTheUsersChoice)
{
    programPrinter().setPageSize(QPageSize(QPageSize::A3));
    auto forced = reportOfPages(3);
    forced->pageSettings().paper = Paper::A4;
    int madeAgain = 0;
    PreviewWindow window(forced->run(TwipSize{16838, 23811}), "rptPages", nullptr, [&] {
        ++madeAgain;
        return reportOfPages(3);
    });
    bool offeredA4 = false;
    printThroughDialog([&] { window.printAction()->trigger(); },
                       {.range = QPrinter::PageRange, .from = 2, .to = 3, .reverse = true, .copies = 2,
                        .collate = false},
                       dir.filePath("first.pdf"), [&](QPrintDialog& dialog) {
                           offeredA4 = dialog.printer()->pageLayout().pageSize().id() == QPageSize::A4;
                       });
    EXPECT_TRUE(offeredA4);
    EXPECT_EQ(kelvora::test::pdfPaper(dir.filePath("first.pdf")), "A4");
    EXPECT_EQ(programPrinter().pageLayout().pageSize().id(), QPageSize::A3);
    // Its paper is fixed: another paper chosen prints the preview's pages.
    printThroughDialog([&] { window.printAction()->trigger(); }, {.paper = QPageSize::A3}, dir.filePath("fixed.pdf"));
    EXPECT_EQ(madeAgain, 0);
    EXPECT_EQ(kelvora::test::pdfPaper(dir.filePath("fixed.pdf")), "A4");
    EXPECT_EQ(kelvora::test::pdfPageCount(dir.filePath("fixed.pdf")), 3);

    auto next = reportOfPages(3);
    QPrinter::PageOrder order = QPrinter::LastPageFirst;
    QPrinter::PrintRange range = QPrinter::PageRange;
    int copies = 0;
    bool collate = false;
    QPageSize::PageSizeId paper = QPageSize::A4;
    bool reverseTicked = true;
    auto look = [&](QPrintDialog& dialog) {
        order = dialog.printer()->pageOrder();
        range = dialog.printer()->printRange();
        copies = dialog.printer()->copyCount();
        collate = dialog.printer()->collateCopies();
        paper = dialog.printer()->pageLayout().pageSize().id();
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>(QStringLiteral("reverse")))
            reverseTicked = box->isChecked();
    };
    // printThroughDialog sets the page order itself once the dialog is
    // accepted: what the dialog offered is looked at before.
    printThroughDialog([&] { EXPECT_TRUE(next->print(nullptr)); }, {}, dir.filePath("next.pdf"), look);
    EXPECT_EQ(order, QPrinter::FirstPageFirst);
    EXPECT_FALSE(reverseTicked);
    EXPECT_EQ(range, QPrinter::AllPages);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(collate);
    EXPECT_EQ(paper, QPageSize::A3);
    EXPECT_EQ(pdfPageWords(dir.filePath("next.pdf"), 1), (QStringList{"PO1", "PO2"}));   // first page first, on A3
}

// A landscape report turned to 直印 in the dialog (and a portrait one to
// 橫印) prints in its own orientation, and the user is told so once.
TEST_F(PreviewWindowTest, AReportPrintsInItsOwnOrientationAndSaysSoWhenTurned)
{
    const struct {
        Orientation own;
        QPageLayout::Orientation chosen;
    } cases[] = {{Orientation::Landscape, QPageLayout::Portrait}, {Orientation::Portrait, QPageLayout::Landscape}};
    for (const auto& c : cases) {
        for (bool fromPreview : {true, false}) {
            SCOPED_TRACE(testing::Message() << (c.own == Orientation::Landscape ? "landscape" : "portrait")
                                            << (fromPreview ? " from the preview" : " from the main window"));
            messages.messages.clear();
            auto make = [&] {
                auto r = reportOfPages(2);
                const Orientation own = c.own;
                r->onReportStart = [r = r.get(), own] { r->pageSettings().orientation = own; };
                return r;
            };
            auto report = make();
            const QString path = dir.filePath(QString("turned-%1-%2.pdf").arg(int(c.own)).arg(fromPreview));
            QPageLayout::Orientation offered = c.chosen;
            auto look = [&](QPrintDialog& dialog) { offered = dialog.printer()->pageLayout().orientation(); };
            if (fromPreview) {
                PreviewWindow window(report->run(kA4Portrait), "rptPages", nullptr, [&] { return make(); });
                printThroughDialog([&] { window.printAction()->trigger(); }, {.orientation = c.chosen}, path, look);
            } else {
                printThroughDialog([&] { EXPECT_TRUE(report->print(nullptr)); }, {.orientation = c.chosen}, path,
                                   look);
            }
            EXPECT_NE(offered, c.chosen) << "the dialog offers the report's own orientation";
            const QString info = kelvora::test::pdfInfo(path);
            const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            EXPECT_EQ(size.captured(1).toDouble() > size.captured(2).toDouble(), c.own == Orientation::Landscape);
            EXPECT_EQ(kelvora::test::pdfPageCount(path), 2);
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text, orientationMessage(c.own));
            EXPECT_EQ(messages.messages[0].title, QStringLiteral("訊息"));
        }
    }
    EXPECT_EQ(orientationMessage(Orientation::Landscape), QStringLiteral("此報表為橫印報表，將以橫印列印！"));
    EXPECT_EQ(orientationMessage(Orientation::Portrait), QStringLiteral("此報表為直印報表，將以直印列印！"));
}
