// Centring, clearing, grid wheel, twips and colours, the wait pointer.
#include "platform/ui/form_helpers.h"
#include "platform/ui/grid_wheel.h"
#include "platform/ui/twips.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kelvora::ui;

TEST(CenterForm, PlacesTheForm210TwipsAboveTheCentre)
{
    // centerFormTwips takes screen width and height, then form width and height: x = (15360 −
    // 9000)/2 = 3180, y = (11520 − 6000)/2 − 210 = 2550.
    EXPECT_EQ(centerFormTwips(15360, 11520, 9000, 6000), QPoint(3180, 2550));
    // A form as large as the screen gets x 0 and y −210, so the result may be off screen.
    EXPECT_EQ(centerFormTwips(15360, 11520, 15360, 11520), QPoint(0, -210));

    QWidget form;
    form.resize(600, 400);
    CenterForm(&form);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = form.frameGeometry();
    EXPECT_NEAR(frame.center().x(), screen.center().x(), 2);
    // The same 210 twips, turned into pixels at the screen's dpi, with 2 pixels of tolerance for
    // rounding.
    EXPECT_NEAR(frame.center().y(), screen.center().y() - twipsToPixels(210, screenDpi()), 2);
}

TEST(ClearFormControls, EmptiesBoxesAndListsExceptTaggedOnes)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* plain = new QLineEdit(QStringLiteral("typed"));
    auto* kept = new QLineEdit(QStringLiteral("keep me"));
    // The property tag "-1" spares a control from clearing, for boxes and lists alike.
    kept->setProperty("tag", QStringLiteral("-1"));
    auto* list = new QComboBox;
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* keptList = new QComboBox;
    keptList->addItem(QStringLiteral("k"));
    keptList->setProperty("tag", QStringLiteral("-1"));
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem(QStringLiteral("e"));
    for (QWidget* w : std::initializer_list<QWidget*>{plain, kept, list, keptList, editable})
        layout->addWidget(w);

    ClearFormControls(&form);
    EXPECT_EQ(plain->text(), QString());
    EXPECT_EQ(kept->text(), QStringLiteral("keep me"));
    // A plain list loses its items. An editable one loses both its items and its typed text.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(keptList->count(), 1);
    EXPECT_EQ(editable->count(), 0);
    EXPECT_EQ(editable->currentText(), QString());
}

TEST(GridWheel, OneNotchMovesUpToThreeRowsWithinTheData)
{
    struct Case { int top; int notches; int expected; };
    // wheelTopRow(top, 10, notches) moves 3 rows per notch, down for positive notches. 1 by 1
    // gives 4 and 1 by 2 gives 7; the top row is clamped to 1..9, so 8 by 1 gives 9 and 9 by −3
    // gives 1; 0 notches leave it in place.
    const Case cases[] = {
        {8, 1, 9}, {9, 1, 9}, {1, 1, 4}, {6, 1, 9}, {7, 1, 9},
        {2, -1, 1}, {1, -1, 1}, {4, -1, 1}, {5, -1, 2}, {9, -1, 6},
        {1, 2, 7}, {9, -3, 1}, {5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " by " << c.notches);
        EXPECT_EQ(wheelTopRow(c.top, 10, c.notches), c.expected);
    }
}

namespace {

// Builds a purely vertical event with angle delta delta and no pixel delta. sendEvent delivers it
// synchronously, so the scroll bar can be read right after.
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButtons buttons = Qt::NoButton)
{
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(GridWheel, TableScrollsByNotchesAndIgnoresHeldKeys)
{
    QTableWidget grid(40, 2);
    // Per-item scrolling makes the scroll bar value count rows.
    grid.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid.resize(200, 150);
    // Showing the grid and processing events lays it out, so the scroll bar gets its range before
    // the first wheel.
    grid.show();
    QApplication::processEvents();
    installGridWheel(&grid);
    QScrollBar* bar = grid.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    wheel(grid.viewport(), -120);
    EXPECT_EQ(bar->value(), 3);
    // The half notch is held back until a second half completes it, then moves 3 rows as one notch
    // would.
    wheel(grid.viewport(), -60);  // half a notch from a touchpad: waits
    EXPECT_EQ(bar->value(), 3);
    wheel(grid.viewport(), -60);
    EXPECT_EQ(bar->value(), 6);
    // A held modifier or mouse button makes the grid ignore the wheel, so the value stays at 6.
    wheel(grid.viewport(), -120, Qt::ControlModifier);
    wheel(grid.viewport(), -120, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 6);
    // Two notches up would move 6 rows and land exactly on the top.
    wheel(grid.viewport(), 240);
    EXPECT_EQ(bar->value(), 0);
}

TEST(Twips, ConvertsUnitsAndBgrColours)
{
    // 1440 twips make an inch, so 1440 is 96 pixels at 96 dpi and 15 twips one pixel. 1150/15 =
    // 76.7 rounds to 77.
    EXPECT_EQ(twipsToPixels(1440.0, 96.0), 96);
    EXPECT_EQ(twipsToPixels(15.0, 96.0), 1);
    EXPECT_EQ(twipsToPixels(QSize(11850, 1150), 96.0), QSize(790, 77));
    EXPECT_DOUBLE_EQ(pixelsToTwips(96, 96.0), 1440.0);
    // The integer holds blue in its high byte and red in its low byte: 4868863 is 0x4A4AFF, giving
    // red 255, green 74 and blue 74.
    EXPECT_EQ(vbColor(4868863), QColor(255, 74, 74));
    EXPECT_EQ(vbColor(12632064), QColor(0, 192, 192));
    EXPECT_EQ(vbColorText("16747326"), QColor(62, 139, 255));
    // A hex prefix is not read as a number and gives black, as empty text does.
    EXPECT_EQ(vbColorText("0x10"), QColor(0, 0, 0));
    EXPECT_EQ(vbColorText(""), QColor(0, 0, 0));
}

TEST(WaitCursor, ShowsTheHourglassAndRestoresItAlsoOnThrow)
{
    // Starts with no override cursor, so the checks below see only what WaitCursor set.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Leaving the block by an exception runs the destructor, which takes the hourglass away
        // again.
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor wait;
        // restore() removes the cursor early. The check after the block shows the end of scope
        // leaves none either.
        wait.restore();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
