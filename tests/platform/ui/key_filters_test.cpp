// Key filter modes, upper-casing, select-all and Enter moving on, on real
// line edits (offscreen), including paste and input-method text.
#include "platform/ui/key_filters.h"
#include "two_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kelvora::ui;
using kelvora::test::addTwoBoxes;

namespace {

// Types each character as a key press carrying it (QTest knows ASCII only).
void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

TEST(FilterKeyAscii, ModesLetThroughTheirKeysOnly)
{
    struct Case { int mode; char key; int expected; };
    const Case cases[] = {
        {1, '7', '7'}, {1, '-', '-'}, {1, 'a', 0}, {1, '.', 0},
        {2, 'a', 'A'}, {2, 'Z', 'Z'}, {2, '5', 0}, {2, '-', 0},
        {3, '9', '9'}, {3, '.', '.'}, {3, '-', '-'}, {3, '*', 0}, {3, '+', 0},
        {4, '*', '*'}, {4, '.', '.'}, {4, '+', 0},
        {5, '+', '+'}, {5, '.', '.'}, {5, '*', 0},
        {6, 'y', 'Y'}, {6, 'N', 'N'}, {6, 'x', 0}, {6, '1', 0},
        {7, '1', '1'}, {7, '2', '2'}, {7, '3', 0}, {7, 'a', 0},
        {0, 'a', 'a'}, {8, '!', '!'}, {-1, 'z', 'z'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        EXPECT_EQ(FilterKeyAscii(c.key, c.mode), c.expected);
    }
    for (int mode = 0; mode <= 8; ++mode) {
        EXPECT_EQ(FilterKeyAscii(KeyBackspace, mode), KeyBackspace);
        EXPECT_EQ(FilterKeyAscii(KeyEnter, mode), KeyEnter);
    }
    EXPECT_EQ(FilterKeyAscii(0x4E2D, 1), 0);       // 中
    EXPECT_EQ(FilterKeyAscii(0x4E2D, 0), 0x4E2D);
}

TEST(UpperKeyAscii, UpperCasesLettersOnly)
{
    EXPECT_EQ(UpperKeyAscii('q'), 'Q');
    EXPECT_EQ(UpperKeyAscii('5'), '5');
    EXPECT_EQ(UpperKeyAscii('-'), '-');
    EXPECT_EQ(UpperKeyAscii(0x4E2D), 0x4E2D);
    EXPECT_EQ(filterText(QStringLiteral("a1-b.2x"), 1), QStringLiteral("1-2"));
    EXPECT_EQ(filterText(QStringLiteral("yes no"), 6), QStringLiteral("YN"));
    EXPECT_EQ(filterText(QStringLiteral("any 中"), 9), QStringLiteral("any 中"));
}

TEST(KeyFilter, TypedPastedAndComposedTextIsFiltered)
{
    QLineEdit box;
    installKeyFilter(&box, 1);
    QTest::keyClicks(&box, "1a2-3.x");
    EXPECT_EQ(box.text(), QStringLiteral("12-3"));

    // A refused key leaves a selection as it was.
    box.selectAll();
    QTest::keyClick(&box, 'b');
    EXPECT_EQ(box.text(), QStringLiteral("12-3"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral(""));

    QApplication::clipboard()->setText(QStringLiteral("99年05月03日"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("990503"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("１2x"));  // full-width 1 is not a digit here
    QApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), QStringLiteral("9905032"));
}

// A paste the rules change is one step back, to the text and the
// selection from before it, also where the pasted text begins and ends as
// the selection it replaced and the rules change only its middle.
TEST(KeyFilter, UndoAfterAChangedPasteGivesBackTheSelection)
{
    struct Case { const char* name; int from; int length; const char* pasted; const char* expected; };
    const Case cases[] = {
        {"the middle, shared ends", 2, 4, "34x56", "12345678"},
        {"the whole, shared start", 0, 8, "123/999", "123999"},
        {"the end, shared end", 5, 3, "x78", "1234578"},
        {"nothing left but the shared ends", 1, 6, "2/7", "1278"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        installKeyFilter(&box, 1);
        installTypingLimit(&box, 8);
        box.setText(QStringLiteral("12345678"));
        box.setSelection(c.from, c.length);
        const QString selected = box.selectedText();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.expected));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QStringLiteral("12345678"));
        EXPECT_EQ(box.selectionStart(), c.from);
        EXPECT_EQ(box.selectedText(), selected);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);  // nothing earlier to undo
        EXPECT_EQ(box.text(), QStringLiteral("12345678"));
    }
}

TEST(KeyFilter, UpperCaseModesAndUpperCaseBoxes)
{
    QLineEdit yesNo;
    installKeyFilter(&yesNo, 6);
    QTest::keyClicks(&yesNo, "ayxn");
    EXPECT_EQ(yesNo.text(), QStringLiteral("YN"));

    QLineEdit order;
    installUpperCase(&order);
    typeText(&order, QStringLiteral("ab-1中"));
    EXPECT_EQ(order.text(), QStringLiteral("AB-1中"));
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    order.paste();
    EXPECT_EQ(order.text(), QStringLiteral("AB-1中XY"));
}

TEST(KeyFilter, FocusSelectsAllAndEnterMovesToTheNextControl)
{
    QWidget form;
    const auto [first, second] = addTwoBoxes(form, QStringLiteral("1131201"), QStringLiteral("1131231"));
    installSelectAllOnFocus(second);
    int returnsSeen = 0;
    QObject::connect(first, &QLineEdit::returnPressed, [&] { ++returnsSeen; });
    installEnterMovesFocusOnChildren(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(returnsSeen, 1);  // the Enter reached its control first
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), QStringLiteral("1131231"));
}

TEST(KeyFilter, SendKeysUnderstandsTabOnly)
{
    QWidget form;
    const auto [first, second] = addTwoBoxes(form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    ShellSendKeys(QStringLiteral("{ENTER}"));
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    ShellSendKeys(QStringLiteral("{TAB}"));
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
}

TEST(TypingLimit, LimitsWhatTheUserEntersNotWhatTheProgramSets)
{
    QLineEdit box;
    installTypingLimit(&box, 5);
    installKeyFilter(&box, 1);   // a mode filter rewriting the same edits
    EXPECT_EQ(typingLimit(&box), 5);
    QTest::keyClicks(&box, "1234567");
    EXPECT_EQ(box.text(), QStringLiteral("12345"));
    // A full box takes a key that replaces its selection.
    box.setSelection(1, 2);
    QTest::keyClick(&box, '9');
    EXPECT_EQ(box.text(), QStringLiteral("1945"));

    // Pasted text is cut to what fits, at the cursor; refused characters
    // do not count.
    box.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("7x8"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("17945"));
    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("1131201"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("11312"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("66"));
    box.setSelection(4, 1);
    QApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), QStringLiteral("11316"));

    // Text the program sets stays whole; the user may shorten it, and
    // lengthen it again only within the limit.
    box.setText(QStringLiteral("12345678"));
    EXPECT_EQ(box.text(), QStringLiteral("12345678"));
    QTest::keyClick(&box, '9');
    EXPECT_EQ(box.text(), QStringLiteral("12345678"));
    EXPECT_EQ(box.cursorPosition(), 8);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("1234567"));
    QTest::keyClick(&box, '9');
    EXPECT_EQ(box.text(), QStringLiteral("1234567"));
    // What the user puts in its place obeys the limit, pasted as typed.
    box.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("987654321"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("98765"));
    box.setText(QStringLiteral("12345678"));
    box.setSelection(2, 3);
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(box.text(), QStringLiteral("12345678"));  // no room: nothing changes, as for a refused key
    EXPECT_EQ(box.selectedText(), QStringLiteral("345"));
    QApplication::clipboard()->setText(QStringLiteral("9"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("12345678"));  // pasted as typed
    EXPECT_EQ(box.selectedText(), QStringLiteral("345"));
    box.setSelection(1, 5);
    QTest::keyClicks(&box, "a999");
    EXPECT_EQ(box.text(), QStringLiteral("19978"));  // "23456" gone: room for two

    // Refused characters never count against the limit, whatever was
    // installed first.
    QLineEdit filteredFirst;
    installKeyFilter(&filteredFirst, 3);
    installTypingLimit(&filteredFirst, 7);
    QApplication::clipboard()->setText(QStringLiteral("ab-12.5cd34"));
    filteredFirst.paste();
    EXPECT_EQ(filteredFirst.text(), QStringLiteral("-12.534"));

    EXPECT_EQ(typingLimit(nullptr), 0);
    QLineEdit plain;
    EXPECT_EQ(typingLimit(&plain), 0);
}
