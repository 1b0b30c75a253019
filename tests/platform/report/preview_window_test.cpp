// The preview window as the user drives it: its page box and buttons at
// every zoom.
#include "platform/report/preview_window.h"
#include "report_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// A report of `pages` rows of 9000 twips, one to an A4 page ("PO1" on the
// first), two to an A3 page.
std::unique_ptr<Report> reportOfPages(int pages)
{
    auto r = std::make_unique<Report>("rptPages");
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= pages; ++i) data.push_back({"PO" + std::to_string(i)});
    r->setRecordset(rows({"PO"}, data));
    r->detail().setHeight(9000);
    r->detail().addTextBox("txtPO", {0, 100, 1500, 300}, "PO").setFont("新細明體");
    return r;
}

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

}  // namespace

TEST(PreviewWindowTest, ThePageBoxAndTheButtonsMoveOnePageAtEveryZoom)
{
    auto r = reportOfPages(40);
    PreviewWindow window(r->run(), "rptPages", nullptr);
    window.resize(1200, 900);
    window.show();
    QCoreApplication::processEvents();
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
