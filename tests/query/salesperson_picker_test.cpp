// The salesperson picker's list: the filter, its fall-back, the leaving
// date (empty, null, set) and the picked row.
#include "query/salesperson_picker.h"
#include "query/picker_fixture.h"

namespace kelvora::query {
namespace {

class SalespersonPickerTest : public testing::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        db_.exec("insert into EMPLOYEE (ID, NAME, DEPT, ODATE) values "
                 "('S03', '王五', '業務', '1120101'), ('S01', '張三', '業務', ''), "
                 "('S02', '李四', '印務', null), ('S04', 'O''Hara', '', ''), "
                 "('S05', '王六', '業務', '1130505');");
    }
    QStringList listFor(const std::string& filter)
    {
        SalespersonPicker picker;
        picker.load(filter);
        EXPECT_TRUE(messages_.messages.empty());
        return column(picker.grid());
    }
};

TEST_F(SalespersonPickerTest, ListsTheEmployedByFilterWithItsFallBack)
{
    const QStringList employed = {"S01", "S02", "S04"};
    struct Case { const char* filter; QStringList ids; };
    const Case cases[] = {
        {"", employed},        // leaving date empty or null, whatever the department
        {"李", {"S02"}},
        {"s0", employed},
        {"王", employed},      // only people who left match: fall-back
        {"'", {"S04"}},
        {"nobody", employed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(listFor(c.filter), c.ids);
    }
}

TEST_F(SalespersonPickerTest, ColumnsAndThePickedRow)
{
    SalespersonPicker picker;
    picker.load("");
    QTableWidget* grid = picker.grid();
    EXPECT_EQ(captions(grid), (QStringList{"業務員代號", "業務員名稱"}));
    EXPECT_EQ(column(grid, 1), (QStringList{"張三", "李四", "O'Hara"}));
    grid->setCurrentCell(1, 0);
    picker.pickCurrentRow();
    EXPECT_EQ(exchange().PickerRow[0], "S02");
    EXPECT_EQ(exchange().PickerRow[1], "李四");
    EXPECT_TRUE(rowEmpty(2));
}

}  // namespace
}  // namespace kelvora::query
