// The customer picker's list: the filter, its fall-back, customers switched
// off, the own-customers restriction, the picked row, and the main window's
// round trip for an administrator restricted to own customers.
#include "query/customer_picker.h"
#include "query/dialog_factory_impl.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/modal_dialog_driver.h"
#include "query/picker_fixture.h"

#include <QLineEdit>

namespace kelvora::query {
namespace {

using testing::whenModalReady;

class CustomerPickerTest : public testing::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        db_.exec(
            "insert into EMPLOYEE (ID, NAME, ODATE, [GROUP], GROUP3, GROUP19) values "
            "('E1', '王小明', '', null, null, null), ('E2', '李業務', '', null, 'G1', null), "
            "('E3', '陳業務', '', 'G9', null, null), ('E4', '林業務', '', null, null, 'O''G');"
            "insert into CUST (ID, SNAME, NAME, EMPNO, TEL1, RATE, PAYDATE, ADD3, NAM2, TNO, FAX, "
            "ADD1, 不附回郵, 停用) values "
            "('C01', '甲公司', '甲印刷股份有限公司', '', '02-1', 5, '月結', '送1', '人1', '111', 'F1', 'A1', 'N', '0'),"
            "('C02', '乙', '乙', null, '', 0, '', '', '', '', '', '', '', ''),"
            "('C03', '丙', '丙', null, '', 0, '', '', '', '', '', '', '', null),"
            "('C04', '丁', '丁', 'E2', '', 0, '', '', '', '', '', '', '', '0'),"
            "('C05', '戊', '戊商行', 'E3', '03-5', 5.5, '現金', '送5', '人5', '555', 'F5', 'A5', 'Y', '0'),"
            "('C06', '己', '己', 'E1', '', 0, '', '', '', '', '', '', '', '0'),"
            "('C07', 'O''Neil', 'O''Neil', 'E2', '', 0, '', '', '', '', '', '', '', '1'),"
            "('C08', 'Mc''Ab', 'Mc''Ab', '', '', 0, '', '', '', '', '', '', '', '0'),"
            "('C09', '庚', '庚', 'E4', '', 0, '', '', '', '', '', '', '', '0');"
            "insert into CUSTE (ID, EMPNO) values ('C03', 'E1'), ('C03', 'E1'), ('C05', 'E2');");
        auto& sv = startup::shared();
        sv.EmployeeId = "E1";
        sv.EmployeeGroups[0] = "G1";
        sv.EmployeeGroups[7] = "O'G";
    }

    QStringList listFor(const std::string& filter, bool ownOnly)
    {
        exchange().PickerOwnOnly = ownOnly;
        CustomerPicker picker;
        picker.load(filter);
        EXPECT_TRUE(messages_.messages.empty());
        return column(picker.grid());
    }
};

const QStringList AllActive = {"C01", "C02", "C03", "C04", "C05", "C06", "C08", "C09"};
const QStringList OwnActive = {"C01", "C03", "C04", "C08", "C09"};

TEST_F(CustomerPickerTest, ListsByFilterWithItsFallBack)
{
    struct Case { const char* filter; bool ownOnly; QStringList ids; };
    const Case cases[] = {
        {"", false, AllActive},
        {"甲", false, {"C01"}},
        {"c0", false, AllActive},                // codes match without case
        {"印刷", false, AllActive},               // the full name is not searched: fall-back
        {"'", false, {"C08"}},                    // a quote in the filter; C07 is switched off
        {"O'N", false, AllActive},               // only a switched-off customer: fall-back
        {"%", false, AllActive},
        {"", true, OwnActive},
        {"丁", true, {"C04"}},
        {"己", true, OwnActive},                  // the user's own EMPNO alone does not count
        {"戊", true, OwnActive},                  // CUSTE gives C05 to E2, not to the user
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + (c.ownOnly ? " own" : ""));
        EXPECT_EQ(listFor(c.filter, c.ownOnly), c.ids);
    }
}

TEST_F(CustomerPickerTest, SwitchedOffCustomersStayOutOfBothStatements)
{
    db_.exec("update CUST set 停用 = '1' where ID in ('C01', 'C02');"
             "update CUST set 停用 = 'x' where ID = 'C03';");
    EXPECT_EQ(listFor("", false), (QStringList{"C04", "C05", "C06", "C08", "C09"}));
    EXPECT_EQ(listFor("甲", false), (QStringList{"C04", "C05", "C06", "C08", "C09"}));
    db_.exec("update CUST set 停用 = '1';");
    exchange().PickerOwnOnly = false;
    CustomerPicker picker;
    picker.load("");
    EXPECT_EQ(picker.grid()->rowCount(), 0);
    EXPECT_EQ(picker.grid()->columnCount(), 14);  // the header row alone
    picker.pickCurrentRow();
    EXPECT_TRUE(rowEmpty());
}

TEST_F(CustomerPickerTest, OwnOnlyWithoutGroupCodesNeedsCuste)
{
    startup::shared().EmployeeGroups = {};
    EXPECT_EQ(listFor("", true), (QStringList{"C01", "C03", "C08"}));
}

TEST_F(CustomerPickerTest, AnEmptyEmployeeIdOwnsNoCustomerOfCuste)
{
    // C02 is listed for no salesperson in CUSTE; the customers without a
    // salesperson (C01, C08) are listed to everyone.
    db_.exec("insert into CUSTE (ID, EMPNO) values ('C02', '')");
    startup::shared().EmployeeGroups = {};
    startup::shared().EmployeeId = "";
    EXPECT_EQ(listFor("", true), (QStringList{"C01", "C08"}));
    EXPECT_EQ(listFor("乙", true), (QStringList{"C01", "C08"}));   // its fall-back alike
}

TEST_F(CustomerPickerTest, AShortNameInBig5IsListedWithReplacementCharacters)
{
    // 甲 in Big5 (A5 D2) followed by "Co", as an older program stored it.
    db_.exec("update CUST set SNAME = cast(x'A5D2' || 'Co' as text) where ID = 'C01'");
    exchange().PickerOwnOnly = false;
    CustomerPicker picker;
    picker.load("");
    EXPECT_TRUE(messages_.messages.empty());
    ASSERT_EQ(picker.grid()->item(0, 0)->text(), QStringLiteral("C01"));
    EXPECT_EQ(picker.grid()->item(0, 1)->text(), QStringLiteral("\uFFFD\uFFFDCo"));
}

TEST_F(CustomerPickerTest, ColumnsAndThePickedRow)
{
    exchange().PickerOwnOnly = false;
    exchange().PickerRow[20] = "old";
    CustomerPicker picker;
    EXPECT_TRUE(rowEmpty());  // emptied when the window loads
    picker.load("");
    QTableWidget* grid = picker.grid();
    EXPECT_EQ(captions(grid),
              (QStringList{"客戶代號", "客戶簡稱", "業務員代號", "業務員", "電話", "發票稅率", "PAYDATE",
                           "送貨地址", "聯絡人", "統一編號", "傳真電話", "ADD1", "不附回郵", "客戶名稱"}));
    for (int c : {2, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;
    for (int c : {0, 1, 3, 4})
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(grid->currentRow(), 0);  // the first customer is current

    grid->setCurrentCell(4, 0);
    picker.pickCurrentRow();
    const std::array<std::string, 14> expected = {"C05", "戊", "E3", "陳業務", "03-5", "5.5", "現金",
                                                  "送5", "人5", "555", "F5", "A5", "Y", "戊商行"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(exchange().PickerRow[i], expected[i]) << i;
    EXPECT_TRUE(rowEmpty(14));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_F(CustomerPickerTest, MainWindowRoundTripForARestrictedAdministrator)
{
    auto& sv = startup::shared();
    sv.CostRights = "000000001";  // character 9: own customers only, the administrator too
    setDialogFactory(&programDialogs());
    MainWindow window;
    window.controls().txt客戶代號->setText(QStringLiteral("  "));
    QStringList listed;
    bool ownOnlyWhileOpen = false;
    // Once the first activation's load has run (never from inside it).
    whenModalReady<CustomerPicker>(
        [](CustomerPicker* picker) { return !picker->loadPending() && picker->isEnabled(); },
        [&](CustomerPicker* picker) {
            ownOnlyWhileOpen = exchange().PickerOwnOnly;
            listed = column(picker->grid());
            picker->grid()->setCurrentCell(2, 0);
            picker->pickCurrentRow();
        });
    window.customerPickerClicked();
    setDialogFactory(nullptr);
    EXPECT_TRUE(ownOnlyWhileOpen);
    EXPECT_EQ(listed, OwnActive);
    EXPECT_FALSE(exchange().PickerOwnOnly);
    EXPECT_EQ(window.controls().txt客戶代號->text(), QStringLiteral("丁"));
    EXPECT_TRUE(messages_.messages.empty());
}

}  // namespace
}  // namespace kelvora::query
