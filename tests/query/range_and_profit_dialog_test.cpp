// The work-order range dialog and the gross-profit dialog: their window
// style, the round trip through the main window, upper-casing, Enter, Esc.
#include "platform/ui/key_filters.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "query/dialog_factory_impl.h"
#include "query/gross_profit_dialog.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/modal_dialog_driver.h"
#include "query/query_criteria.h"
#include "query/signed_on_administrator.h"
#include "query/work_order_range_dialog.h"
#include "startup/shared_values.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kelvora::query {
namespace {

using testing::whenModal;

void key(QWidget* target, int qtKey, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types text one character at a time: a letter maps to Qt::Key_A plus its upper-case offset from
// 'A' (for 'b', Key_A + 1, which is Key_B), anything else to Key_unknown. The event text keeps the
// character as given, so a box's own key handling sees the lower-case letter it may change.
void type(QLineEdit* box, const QString& text)
{
    for (const QChar c : text)
        key(box, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown, QString(c));
}

// The next control a Tab reaches.
QWidget* nextTabStop(QWidget* from)
{
    // Walks the focus chain onward from `from`, skipping widgets that take no Tab focus, and
    // returns `from` itself if it comes round to it without finding another stop.
    QWidget* w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    return w;
}

void settle()
{
    // Several rounds of processEvents let posted events that post further events (show,
    // activation, queued clicks) run out, without waiting for any fixed time.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Shows `window` and waits until it is active and `box` has the focus, as
// long as a window manager may take for it.
::testing::AssertionResult showWithFocusIn(QWidget& window, QWidget* box)
{
    window.show();
    window.activateWindow();
    // Returning an AssertionResult lets callers ASSERT_TRUE on it and see which of the two waits
    // failed.
    if (!QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionFailure() << "the window never became active";
    // The focus is set only once the window is active, and then polled for, because focus changes
    // arrive through the event loop rather than at once.
    box->setFocus();
    if (!QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }))
        return ::testing::AssertionFailure() << "the focus never came to the box";
    return ::testing::AssertionSuccess();
}

// SetUp signs on an administrator and installs the program's dialog factory. TearDown removes the
// factory and resets the criteria and shared values, so no test inherits another's exchange or
// criteria state.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::signOnAdministrator();
        setDialogFactory(&programDialogs());
    }
    void TearDown() override
    {
        setDialogFactory(nullptr);
        resetCriteria();
        startup::resetShared();
    }
    ui::ScopedRecordedMessages messages_;
};

// Checks both dialogs against one table of caption and size in twips, which are converted to
// pixels at the screen dpi. It then checks each dialog's captions, typing limits, first focus, Tab
// order and control places.
TEST_F(DialogTest, WindowsHaveTheToolStyleAndTheirLayout)
{
    const double dpi = ui::screenDpi();
    WorkOrderRangeDialog range;
    GrossProfitDialog profit;
    struct Case { QDialog* dialog; const char* caption; int width, height; };
    for (const Case& c : {Case{&range, "工單單號", 4620, 2085}, Case{&profit, "毛利", 3375, 2085}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.dialog->windowTitle(), QString::fromUtf8(c.caption));
        const Qt::WindowFlags flags = c.dialog->windowFlags();
        // Masking with WindowType_Mask compares only the window type, so the hint flags tested
        // next don't affect this equality.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no taskbar entry
        EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(c.dialog->size(), ui::twipsToPixels(QSize(c.width, c.height), dpi));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize());
        for (QPushButton* b : c.dialog->findChildren<QPushButton*>()) {
            // With no default or auto-default button, Qt's default-button rule never turns Enter
            // into a click.
            EXPECT_FALSE(b->isDefault());
            EXPECT_FALSE(b->autoDefault());
        }
    }
    EXPECT_EQ(range.controls().scmd確定->text(), QStringLiteral(" 確 定"));
    EXPECT_EQ(range.controls().scmd取消->text(), QStringLiteral(" 取 消     "));
    EXPECT_EQ(ui::typingLimit(range.controls().txt單號_起), 10);
    EXPECT_EQ(ui::typingLimit(range.controls().txt單號_末), 10);
    EXPECT_EQ(profit.controls().chk毛利金額->text(), QStringLiteral("毛利金額"));
    // The range dialog opens with the focus in its lower box, and the profit dialog on its OK
    // button.
    EXPECT_EQ(range.focusWidget(), range.controls().txt單號_起);
    EXPECT_EQ(profit.focusWidget(), profit.controls().scmd確定);
    const auto& rc = range.controls();
    EXPECT_EQ(nextTabStop(rc.txt單號_起), rc.txt單號_末);
    EXPECT_EQ(nextTabStop(rc.txt單號_末), rc.scmd確定);
    EXPECT_EQ(nextTabStop(rc.scmd確定), rc.scmd取消);
    const auto& pc = profit.controls();
    EXPECT_EQ(nextTabStop(pc.scmd確定), pc.scmd取消);
    EXPECT_EQ(nextTabStop(pc.scmd取消), pc.chk毛利金額);

    // The frame at 60, 0 on the window; the boxes at their places inside
    // the frame, the buttons on the window.
    struct Place { QWidget* widget; QWidget* container; int left, top, width, height; };
    // Each geometry is in twips relative to the widget's parent. The boxes and the check box sit
    // inside Frame1, so their numbers are frame coordinates, not window coordinates.
    const Place places[] = {
        {rc.txt單號_起, range.findChild<QWidget*>(QStringLiteral("Frame1")), 1380, 420, 1275, 375},
        {rc.txt單號_末, range.findChild<QWidget*>(QStringLiteral("Frame1")), 3000, 420, 1275, 375},
        {rc.scmd確定, &range, 540, 1320, 1395, 645},
        {rc.scmd取消, &range, 2760, 1320, 1395, 645},
        {pc.chk毛利金額, profit.findChild<QWidget*>(QStringLiteral("Frame1")), 960, 420, 1395, 375},
        {pc.scmd確定, &profit, 180, 1320, 1395, 645},
        {pc.scmd取消, &profit, 1740, 1320, 1395, 645},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        // findChild returns null when no Frame1 exists, so the container is checked before its
        // children are compared.
        ASSERT_NE(p.container, nullptr);
        EXPECT_EQ(p.widget->parentWidget(), p.container);
        EXPECT_EQ(p.widget->geometry(), ui::twipsRect(p.left, p.top, p.width, p.height, dpi));
    }
    for (QDialog* d : {static_cast<QDialog*>(&range), static_cast<QDialog*>(&profit)})
        EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("Frame1"))->pos(),
                  ui::twipsToPixels(QPoint(60, 0), dpi));
    EXPECT_EQ(range.findChild<QWidget*>(QStringLiteral("lbl代號"))->pos(),
              ui::twipsToPixels(QPoint(240, 480), dpi));
    EXPECT_EQ(range.findChild<QWidget*>(QStringLiteral("Label1"))->pos(),
              ui::twipsToPixels(QPoint(2700, 480), dpi));
}

// The lambda given to whenModal drives the dialog that workOrderRangeClicked opens. The checks
// after that call see what the dialog handed back to the main window.
TEST_F(DialogTest, RangeRoundTripThroughTheMainWindow)
{
    MainWindow window;
    const auto& mc = window.controls();

    // OK: the typed letters upper-cased, the handed-over text as it was,
    // both trimmed of their blanks.
    mc.txt單號_起->setText(QStringLiteral("a100"));
    mc.txt單號_末->setText(QStringLiteral("zzzzzzzzzz"));
    QString shownLower, shownUpper;
    whenModal<WorkOrderRangeDialog>([&](WorkOrderRangeDialog* d) {
        shownLower = d->controls().txt單號_起->text();
        shownUpper = d->controls().txt單號_末->text();
        // DialogOK stays false while the dialog is open; only OK sets it.
        EXPECT_FALSE(exchange().DialogOK);
        d->controls().txt單號_起->clear();
        // The lower box is typed into so its key handling sees the letters: "  ab1 " becomes "
        // AB1 " and is trimmed to "AB1". The upper box gets setText, so " c2 " comes back trimmed
        // but still lower-case.
        type(d->controls().txt單號_起, QStringLiteral("  ab1 "));
        d->controls().txt單號_末->setText(QStringLiteral(" c2 "));
        d->okClicked();
    });
    window.workOrderRangeClicked();
    EXPECT_EQ(shownLower, QStringLiteral("a100"));
    EXPECT_EQ(shownUpper, QStringLiteral("zzzzzzzzzz"));
    EXPECT_TRUE(exchange().DialogOK);
    EXPECT_EQ(mc.txt單號_起->text(), QStringLiteral("AB1"));
    EXPECT_EQ(mc.txt單號_末->text(), QStringLiteral("c2"));

    // Cancel after editing: the main window keeps its values.
    whenModal<WorkOrderRangeDialog>([&](WorkOrderRangeDialog* d) {
        d->controls().txt單號_起->setText(QStringLiteral("X9"));
        d->controls().txt單號_末->clear();
        // Cancel is a real button click here, not a direct slot call, so the button's connection
        // is also covered.
        d->controls().scmd取消->click();
    });
    window.workOrderRangeClicked();
    EXPECT_FALSE(exchange().DialogOK);
    EXPECT_EQ(mc.txt單號_起->text(), QStringLiteral("AB1"));
    EXPECT_EQ(mc.txt單號_末->text(), QStringLiteral("c2"));

    // OK with an empty upper box hands back empty text.
    whenModal<WorkOrderRangeDialog>([&](WorkOrderRangeDialog* d) {
        // OK with the upper box emptied overwrites the main window's "c2" with empty text rather
        // than keeping it.
        d->controls().txt單號_末->clear();
        d->controls().scmd確定->click();
    });
    window.workOrderRangeClicked();
    EXPECT_TRUE(exchange().DialogOK);
    EXPECT_EQ(mc.txt單號_末->text(), QString());
}

TEST_F(DialogTest, GrossProfitRoundTrip)
{
    // Each case gives the incoming DialogProfitAmount, whether to untick the box, and OK or
    // Cancel. Its last two fields are the expected amount and DialogOK.
    struct Case { int in; bool untick; bool ok; int out; bool dialogOk; };
    const Case cases[] = {
        {1, false, true, 1, true},    // opened ticked, OK without a change
        {1, true, false, 1, false},   // unticked, then Cancel: nothing changes
        {1, true, true, 0, true},
        {0, false, true, 0, true},
    };
    for (const Case& c : cases) {
        // Packs the case into a number, such as 111 for in 1, untick, OK.
        SCOPED_TRACE(c.in * 100 + c.untick * 10 + c.ok);
        exchange().DialogProfitAmount = c.in;
        // Setting DialogOK true before construction shows that the constructor itself clears it.
        exchange().DialogOK = true;
        GrossProfitDialog d;
        EXPECT_FALSE(exchange().DialogOK);
        // The box opens ticked only when the incoming amount is exactly 1.
        EXPECT_EQ(d.controls().chk毛利金額->isChecked(), c.in == 1);
        if (c.untick) d.controls().chk毛利金額->setChecked(false);
        if (c.ok) d.okClicked(); else d.cancelClicked();
        EXPECT_EQ(exchange().DialogProfitAmount, c.out);
        EXPECT_EQ(exchange().DialogOK, c.dialogOk);
    }
}

// Both dialogs are shown together and get Esc and Return on their controls and on themselves.
// Neither dialog may close, set DialogOK or write back the criteria set beforehand.
TEST_F(DialogTest, EscDoesNothingAndEnterPressesNoButton)
{
    criteria().CustomerFilter = "A1";
    criteria().SalespersonFilter = "B2";
    WorkOrderRangeDialog range;
    GrossProfitDialog profit;
    range.show();
    profit.show();
    settle();
    for (QWidget* target : {static_cast<QWidget*>(range.controls().txt單號_起),
                            static_cast<QWidget*>(range.controls().scmd取消),
                            static_cast<QWidget*>(&range)})
        key(target, Qt::Key_Escape);
    for (QWidget* target : {static_cast<QWidget*>(profit.controls().scmd確定),
                            static_cast<QWidget*>(profit.controls().chk毛利金額),
                            static_cast<QWidget*>(&profit)}) {
        key(target, Qt::Key_Escape);
        key(target, Qt::Key_Return);
    }
    key(range.controls().scmd確定, Qt::Key_Return);
    settle();
    EXPECT_TRUE(range.isVisible());
    EXPECT_TRUE(profit.isVisible());
    EXPECT_FALSE(exchange().DialogOK);
    EXPECT_EQ(criteria().CustomerFilter, "A1");

    // A dialog closed any other way than OK reports nothing.
    range.close();
    EXPECT_EQ(range.result(), QDialog::Rejected);
    EXPECT_FALSE(exchange().DialogOK);
}

// Enter in the lower box only moves the focus on. Enter in the upper box accepts the dialog, trims
// " b9 " into SalespersonFilter and leaves CustomerFilter at "A1".
TEST_F(DialogTest, EnterMovesOnAndConfirmsInTheUpperBox)
{
    criteria().CustomerFilter = "A1";
    criteria().SalespersonFilter = "B2";
    WorkOrderRangeDialog d;
    QLineEdit* lower = d.controls().txt單號_起;
    QLineEdit* upper = d.controls().txt單號_末;
    ASSERT_TRUE(showWithFocusIn(d, lower));
    key(lower, Qt::Key_Return);
    // The focus moves through the event loop, hence a wait rather than an immediate check.
    EXPECT_TRUE(QTest::qWaitFor([upper] { return QApplication::focusWidget() == upper; }));
    EXPECT_TRUE(d.isVisible());
    upper->setText(QStringLiteral(" b9 "));
    key(upper, Qt::Key_Return);
    // The dialog is hidden as soon as Enter is handled, before any further event processing.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(exchange().DialogOK);
    EXPECT_EQ(criteria().CustomerFilter, "A1");
    EXPECT_EQ(criteria().SalespersonFilter, "b9");
}

TEST_F(DialogTest, EnterInTheUpperBoxSendsNoTabOnToTheCaller)
{
    // The caller holds the focus (the dialog is never shown here): a Tab
    // sent along with the confirming Enter would move it.
    QWidget caller;
    // The second box sits below the first, so a Tab sent to the focused caller would move the
    // focus from the first box to the second.
    auto* first = new QLineEdit(&caller);
    auto* second = new QLineEdit(&caller);
    second->move(0, 40);
    ASSERT_TRUE(showWithFocusIn(caller, first));

    // The dialog is parented to the caller but never shown; the key reaches its upper box directly
    // through sendEvent.
    WorkOrderRangeDialog d(&caller);
    key(d.controls().txt單號_末, Qt::Key_Return);
    settle();
    // Even unshown, Enter in the upper box confirms the dialog.
    EXPECT_TRUE(exchange().DialogOK);
    // The focus stays on the first box, so no Tab was passed on to the caller.
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_FALSE(second->hasFocus());
}

}  // namespace
}  // namespace kelvora::query
