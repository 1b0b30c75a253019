// Two customers whose short names an older program wrote in Big5, B4 FA B8
// D5 and B4 FA B8 D6: both read as four U+FFFD. The first, picked through
// the customer picker, selects its own work orders alone in the check of
// the output run, the cost list, the customer summary, table five and the
// turnover summary; a salesperson picked the same way does too.
#include "excel/export_state.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "platform/db/connection.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "query/customer_picker.h"
#include "query/dialog_factory_impl.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/modal_dialog_driver.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/picker_fixture.h"
#include "query/salesperson_picker.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "turnover/turnover_outputs.h"
#include "turnover/turnover_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace kelvora::query {
namespace {

using testing::whenModalReady;

const QString kReadAlike = QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");

class Big5CriteriaTest : public testing::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        auto& sv = startup::shared();
        sv.WorkstationId = "PC1\\ann";
        sv.ProfitPercentOption = "1";   // margins on sales
        db_.exec("insert into COMPANY (COMPANY) values ('Kelvora Print');"
                 "insert into EMPLOYEE (ID, NAME, ODATE) values ('E1', cast(x'B4FAB8D5' as text), ''),"
                 " ('E2', cast(x'B4FAB8D6' as text), '');"
                 "insert into CUST (ID, SNAME, NAME, EMPNO, 停用) values"
                 " ('C1', cast(x'B4FAB8D5' as text), 'one', 'E1', '0'),"
                 " ('C2', cast(x'B4FAB8D6' as text), 'two', 'E2', '0');"
                 "insert into PHRASE (KIND, ITEM, ID, [DESC]) values"
                 " ('Q-工單類別', '類別', '1', cast(x'B4FAB8D5' as text)),"
                 " ('Q-工單類別', '類別', '2', cast(x'B4FAB8D6' as text));"
                 // 113/05: 5,000 sold, 2,000 cost; 113/06: 7,000 and 1,000.
                 "insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT1, COST, FDATE, "
                 "送貨日期, 結案日期, 發票號碼) values"
                 " ('W1', '一般', '1130510', 'C1', 'E1', 'Card', 'P1', 1, 5000, 5000, 2000, '', '', '1130510', ''),"
                 " ('W2', '一般', '1130615', 'C2', 'E2', 'Card', 'P1', 1, 7000, 7000, 1000, '', '', '1130615', '');");
        OutputRegistry& registry = OutputRegistry::instance();
        registry.clear();
        turnover::registerTurnoverOutputs();   // the real rebuild
        // Each report is laid out into its page model instead of shown.
        registry.registerReport(turnover::kTurnoverLayout, [this](ReportMode, QWidget*) {
            report_ = std::make_unique<turnover::TurnoverSummaryReport>(criteria(), startup::shared());
            report_->run();
        });
        registry.registerReport("rptKelvora2", [this](ReportMode, QWidget*) {
            report_ = reports::makeRptKelvora2();
            report_->run();
        });
        registry.registerReport("rptKelvora13", [this](ReportMode, QWidget*) {
            report_ = reports::makeRptKelvora13();
            report_->run();
        });
        registry.registerReport("rptKelvora11", [this](ReportMode, QWidget*) { report_.reset(); });
        setDialogFactory(&programDialogs());
        window_ = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        window_.reset();
        setDialogFactory(nullptr);
        OutputRegistry::instance().clear();
        PickerTest::TearDown();
    }

    // Picks the first row of the picker `opener` opens, as the user does.
    template <class Picker>
    void pickFirstRow(void (MainWindow::*opener)())
    {
        whenModalReady<Picker>([](Picker* p) { return !p->loadPending() && p->isEnabled(); },
                               [](Picker* p) {
                                   p->grid()->setCurrentCell(0, 0);
                                   p->pickCurrentRow();
                               });
        ((*window_).*opener)();
    }

    void choose(int choice) { window_->controls().sopt查詢條件[choice]->click(); }
    // Runs the chosen report choice as the preview button does.
    void run()
    {
        criteria().OutputMode = Output::Preview;
        OutputRun().runSelectedReport(*window_);
        for (const auto& m : messages_.messages) ADD_FAILURE() << m.text.toStdString();
        messages_.messages.clear();
    }

    std::string all(const char* name) const
    {
        return report_->pageModel().texts(QString::fromUtf8(name)).join(QLatin1Char('|')).toStdString();
    }

    // The work orders the last check of choice 1 found (refilled into [Kelvora_tmp1]).
    std::string checked()
    {
        db::Connection c(startup::shared().ConnectionString);
        const db::Recordset rows = c.query("select PO from [Kelvora_tmp1] order by PO");
        std::string out;
        for (const auto& row : rows.rows()) out += (out.empty() ? "" : "|") + row[0].toText();
        return out;
    }

    os::ScopedFixedClock clock_{QDate(2024, 12, 14)};
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<report::Report> report_;
};

TEST_F(Big5CriteriaTest, APickedCustomerSelectsItsOwnWorkOrdersOnly)
{
    pickFirstRow<CustomerPicker>(&MainWindow::customerPickerClicked);
    const auto& c = window_->controls();
    ASSERT_EQ(c.txt客戶代號->text(), kReadAlike);
    ASSERT_EQ(window_->state().customer, "\xB4\xFA\xB8\xD5");
    // The picker opened again over the picked name lists that customer alone.
    QStringList listed;
    whenModalReady<CustomerPicker>([](CustomerPicker* p) { return !p->loadPending() && p->isEnabled(); },
                                   [&](CustomerPicker* p) {
                                       listed = column(p->grid());
                                       p->reject();
                                   });
    window_->customerPickerClicked();
    EXPECT_EQ(listed, QStringList{QStringLiteral("C1")});
    ASSERT_EQ(window_->state().customer, "\xB4\xFA\xB8\xD5");

    // The turnover summary of 113: May alone, 5 / 2 / 3 thousand, 60 %.
    choose(choice::Turnover);
    c.txt年度_起->setText(QStringLiteral("113"));
    c.txt年度_末->setText(QStringLiteral("113"));
    c.opt選擇[1]->setChecked(true);   // by work-order date
    run();
    ASSERT_TRUE(report_);
    EXPECT_EQ(all("txt年度"), "113 年");
    EXPECT_EQ(all("txtP05") + "/" + all("txtC05") + "/" + all("txtQ05"), "5/2/3");
    EXPECT_EQ(all("txtP06") + "/" + all("txtC06") + "/" + all("txtQ06"), "//");
    EXPECT_EQ(all("txt總計") + "/" + all("txt成本") + "/" + all("txt毛利總計") + "/" + all("txt毛利率總計"),
              "5/2/3/60%");
    EXPECT_EQ(all("txt總計_S") + "/" + all("txt毛利率總計_S"), "5/60%");

    // The check of the cost list and the list itself.
    choose(choice::CostList1);
    c.chk依業務跳頁->setChecked(false);
    run();
    EXPECT_EQ(checked(), "W1");
    EXPECT_EQ(all("txtPO"), "W1");

    // The customer summary (the per-customer check and its own selection).
    choose(choice::Summary);
    c.chk印分項成本->setChecked(false);
    run();
    EXPECT_EQ(all("txtCUST"), "C1");

    // Table five, saved and read back.
    choose(choice::Brief);
    run();
    excel::ExportState state;
    state.ExcelFilePath = db_.folder() + "/table5.xlsx";
    ASSERT_EQ(excel::ExportTable5(state), excel::ExportOutcome::Written);
    messages_.messages.clear();
    const QJsonObject cells = excel::test::readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
    QStringList orders;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString text = it.value().toObject().value(QStringLiteral("value")).toString();
        if (text == QStringLiteral("W1") || text == QStringLiteral("W2")) orders << text;
    }
    EXPECT_EQ(orders, QStringList{QStringLiteral("W1")});
    EXPECT_EQ(state.ExportedCount, 1);
    EXPECT_EQ(state.TotalAmount, 5000);
}

TEST_F(Big5CriteriaTest, APickedSalespersonSelectsItsOwnWorkOrdersOnly)
{
    pickFirstRow<SalespersonPicker>(&MainWindow::salespersonPickerClicked);
    ASSERT_EQ(window_->controls().txt業務員->text(), kReadAlike);
    ASSERT_EQ(window_->state().salesperson, "\xB4\xFA\xB8\xD5");
    choose(choice::CostList1);
    window_->controls().chk依業務跳頁->setChecked(false);
    run();
    EXPECT_EQ(checked(), "W1");
    EXPECT_EQ(all("txtPO"), "W1");
}

// Two kinds of the category list that read alike: each picked from the
// list selects its own work order.
TEST_F(Big5CriteriaTest, AKindPickedFromTheListSelectsItsOwnWorkOrdersOnly)
{
    db_.exec("update PWORK set KIND = cast(x'B4FAB8D5' as text) where PO = 'W1';"
             "update PWORK set KIND = cast(x'B4FAB8D6' as text) where PO = 'W2';");
    // The list is read at the window's first activation.
    os::ScopedFakeLauncher launcher(true);
    startup::shared().LauncherWindow = 4321;
    window_->setProgramEnd([](bool) {});
    window_->activate();
    choose(choice::CostList1);
    const auto& c = window_->controls();
    c.chk依業務跳頁->setChecked(false);
    c.txt日期_起->clear();   // the activation put this month there
    c.txt日期_末->clear();
    ASSERT_EQ(c.cbo種類->count(), 3);
    for (const auto& [index, po] : {std::pair{1, "W1"}, std::pair{2, "W2"}}) {
        c.cbo種類->setCurrentIndex(index);
        EXPECT_EQ(c.cbo種類->currentText(), kReadAlike);
        run();
        EXPECT_EQ(checked(), po);
        EXPECT_EQ(all("txtPO"), po);
    }
    // Edited, the kind counts as typed.
    c.cbo種類->setEditText(kReadAlike + QStringLiteral("x"));
    EXPECT_EQ(window_->state().kind, (kReadAlike + QStringLiteral("x")).toStdString());
}

}  // namespace
}  // namespace kelvora::query
