// What both pickers share: the placement on the caller, the first
// activation's single load, Enter, Esc and the right mouse button, and a
// failed load that keeps the window open.
#include "platform/ui/twips.h"
#include "query/customer_picker.h"
#include "query/picker_fixture.h"
#include "query/salesperson_picker.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kelvora::query {
namespace {

// Sends only a key press, with no release, straight to the widget, so the picker's key handling
// runs at once without going through focus.
void key(QWidget* target, int qtKey)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Aims at the centre of the row's first cell; the global position is mapped from the viewport
// because the event is delivered to the viewport, not to the table itself.
void rightPress(QTableWidget* grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
}

// Several rounds of event processing let the work queued by show() and activation finish before
// the checks run.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class GridPickerTest : public testing::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        db_.exec("insert into EMPLOYEE (ID, NAME, ODATE) values "
                 "('S01', '張三', ''), ('S02', '李四', ''), ('S03', '王五', '');");
    }
};

TEST_F(GridPickerTest, StandsAtTheTopRightOfTheCaller)
{
    // Caller at (1000, 2000) and a picker 6165 twips wide give x = 1000 + 11850 - 6165 = 6685 and
    // y = 2000 + 1150 = 3150, so the picker's right edge always sits 11850 twips right of the
    // caller's left edge.
    EXPECT_EQ(pickerPositionTwips(QPoint(1000, 2000), 6165), QPoint(1000 + 11850 - 6165, 3150));

    const double dpi = ui::screenDpi();
    QWidget caller;
    caller.move(ui::twipsToPixels(QPoint(1500, 750), dpi));
    SalespersonPicker picker(&caller);
    // The width is read back from the frame, so the expected position follows whatever frame the
    // platform adds; one pixel of rounding is allowed below.
    const int ownWidth = static_cast<int>(ui::pixelsToTwips(picker.frameGeometry().width(), dpi));
    const QPoint expected = ui::twipsToPixels(QPoint(1500 + 11850 - ownWidth, 750 + 1150), dpi);
    EXPECT_NEAR(picker.pos().x(), expected.x(), 1);
    EXPECT_NEAR(picker.pos().y(), expected.y(), 1);
    EXPECT_EQ(picker.size(), ui::twipsToPixels(QSize(4590, 6660), dpi));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("業務員輔助視窗"));
}

TEST_F(GridPickerTest, FirstActivationLoadsOnceWithTheFilter)
{
    exchange().PickerFilter = "李";
    SalespersonPicker picker;
    // Constructing the picker does not query; the load waits for the first activation and uses the
    // filter in the exchange.
    EXPECT_TRUE(picker.loadPending());
    picker.activate();
    EXPECT_FALSE(picker.loadPending());
    EXPECT_TRUE(picker.isEnabled());
    EXPECT_EQ(column(picker.grid()), QStringList{"S02"});
    // If a later activation queried again, this new matching row would show up in the grid.
    db_.exec("insert into EMPLOYEE (ID, NAME, ODATE) values ('S00', '李一', '');");
    picker.activate();  // a later activation does not query again
    EXPECT_EQ(column(picker.grid()), QStringList{"S02"});
}

TEST_F(GridPickerTest, ShowingTheWindowLoadsIt)
{
    SalespersonPicker picker;
    picker.show();
    settle();
    EXPECT_FALSE(picker.loadPending());
    EXPECT_EQ(column(picker.grid()), (QStringList{"S01", "S02", "S03"}));
    picker.close();
}

TEST_F(GridPickerTest, EnterAndTheRightButtonPickTheCurrentRow)
{
    {
        SalespersonPicker picker;
        picker.load("");
        picker.show();
        picker.grid()->setCurrentCell(1, 0);
        key(picker.grid(), Qt::Key_Return);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(exchange().PickerRow[0], "S02");
    }
    {
        SalespersonPicker picker;
        EXPECT_TRUE(rowEmpty());
        picker.load("");
        picker.show();
        settle();
        // The press lands on the third row; the current (first) row is taken
        // and stays current.
        rightPress(picker.grid(), 2);
        EXPECT_FALSE(picker.isVisible());
        // The press did not move the current row to row 2; the pick takes the row that was already
        // current.
        EXPECT_EQ(picker.grid()->currentRow(), 0);
        EXPECT_EQ(exchange().PickerRow[0], "S01");
        EXPECT_EQ(exchange().PickerRow[1], "張三");
    }
    {
        // The header row belongs to the grid: a right press there picks too.
        SalespersonPicker picker;
        picker.load("");
        picker.show();
        settle();
        picker.grid()->setCurrentCell(2, 0);
        // The press goes to the header's viewport, which is the widget that receives a header's
        // mouse events.
        QWidget* header = picker.grid()->horizontalHeader()->viewport();
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(header, &press);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(exchange().PickerRow[0], "S03");
    }
}

TEST_F(GridPickerTest, GridShowsThePickerColours)
{
    SalespersonPicker picker;
    picker.load("");
    picker.grid()->setCurrentCell(0, 0);
    picker.show();
    settle();
    QTableWidget* grid = picker.grid();
    // The grid is grabbed once, and each sample point is mapped into grid coordinates from its own
    // widget, because the header and the cell viewport have different origins.
    const QImage image = grid->grab().toImage();
    const auto colourAt = [&](QWidget* from, QPoint at) {
        return image.pixelColor(from->mapTo(grid, at));
    };
    QHeaderView* header = grid->horizontalHeader();
    // Six pixels past the total length of all columns lands on header background that belongs to
    // no column.
    const int pastColumns = header->length() + 6;  // right of the last column
    const int cellY = grid->rowViewportPosition(1) + 4;
    // Ten pixels below the bottom of the third and last row lands on viewport background behind
    // the cells.
    const int belowRows = grid->rowViewportPosition(2) + grid->rowHeight(2) + 10;
    struct Case { const char* what; QWidget* from; QPoint at; QColor colour; };
    const Case cases[] = {
        {"header", header->viewport(), QPoint(3, 3), QColor(0, 0, 217)},
        {"header right of the columns", header->viewport(), QPoint(pastColumns, 5), QColor(0, 192, 192)},
        {"cell", grid->viewport(), QPoint(grid->columnViewportPosition(1) + 60, cellY), QColor(253, 254, 239)},
        {"selected row", grid->viewport(), QPoint(grid->columnViewportPosition(1) + 60,
                                                  grid->rowViewportPosition(0) + 4), QColor(62, 139, 255)},
        {"behind the cells", grid->viewport(), QPoint(20, belowRows), QColor(0, 192, 192)},
        {"grid line", grid->viewport(), QPoint(grid->columnViewportPosition(1) - 1, cellY), QColor(255, 74, 74)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(colourAt(c.from, c.at), c.colour);
    }
    picker.close();
}

TEST_F(GridPickerTest, EscLeavesWithoutAChoiceOnlyWhileEnabled)
{
    SalespersonPicker picker;
    picker.load("");
    picker.show();
    settle();
    picker.setEnabled(false);  // as during the load
    key(picker.grid(), Qt::Key_Escape);
    // While the picker is disabled, neither Esc nor a right press may close it.
    rightPress(picker.grid(), 1);
    EXPECT_TRUE(picker.isVisible());
    picker.setEnabled(true);
    key(picker.grid(), Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    // Esc closes the picker with Rejected and leaves every field of PickerRow empty.
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(rowEmpty());
}

TEST_F(GridPickerTest, AFailedLoadShowsItsMessageAndStaysOpen)
{
    // The database path points into a folder that does not exist and carries the real password, so
    // opening fails and the message can be checked for the password.
    startup::shared().ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db_.folder() +
        "/missing/TOLM.mdb;Jet OLEDB:Database Password=" + test::TempDatabase::password();
    struct Case { bool customer; const char* title; };
    for (const Case& c : {Case{true, "取得所有客戶資料錯誤"}, Case{false, "取得所有業務員資料錯誤"}}) {
        SCOPED_TRACE(c.title);
        messages_.messages.clear();
        // Both picker kinds are held through their shared base, so the same checks run for each.
        std::unique_ptr<GridPicker> picker;
        if (c.customer) picker = std::make_unique<CustomerPicker>();
        else picker = std::make_unique<SalespersonPicker>();
        picker->show();
        picker->activate();
        settle();
        ASSERT_EQ(messages_.messages.size(), 1u);
        const auto& m = messages_.messages.front();
        EXPECT_EQ(m.title, QString::fromUtf8(c.title));
        EXPECT_EQ(m.icon, ui::MessageIcon::Critical);
        EXPECT_FALSE(m.text.isEmpty());
        EXPECT_FALSE(m.text.contains(QString::fromUtf8(test::TempDatabase::password())));
        EXPECT_TRUE(picker->isVisible());
        EXPECT_TRUE(picker->isEnabled());
        // A failed load must also restore the enabled state and remove any busy cursor.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        picker->activate();  // no second load, no second message
        EXPECT_EQ(messages_.messages.size(), 1u);
        key(picker->grid(), Qt::Key_Return);  // a pick from the empty grid
        EXPECT_FALSE(picker->isVisible());
        EXPECT_TRUE(rowEmpty());
    }
}

}  // namespace
}  // namespace kelvora::query
