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
