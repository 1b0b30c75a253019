// The layouts of choices 2 to 5 as the output run reaches them: registered
// by their layout names, and bound with the run's criteria.
#include "query/output_registry.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/register_reports.h"
#include "report_layouts_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvora::reports {
namespace {

TEST(LayoutRegistrationTest, EveryLayoutOfChoicesTwoToFiveIsRegistered)
{
    auto& registry = query::OutputRegistry::instance();
    registry.clear();
    registerReportOutputs();
    for (const char* name : {"rptKelvora3", "rptKelvora3_1", "rptKelvora6", "rptKelvora13", "rptKelvora11",
                             "rptKelvora12"})
        EXPECT_TRUE(registry.hasReport(name)) << name;
    registry.clear();
}

// The preview window is titled with the heading the user knows the report
// by, not with its layout's name.
TEST(LayoutRegistrationTest, EveryLayoutIsTitledWithItsOwnHeading)
{
    const struct {
        const char* layout;
        std::function<std::unique_ptr<report::Report>()> make;
        const char* heading;
    } cases[] = {
        {"rptKelvora", makeRptKelvora, "成本分析(含異常)"},
        {"rptKelvora2", makeRptKelvora2, "成本分析(含異常)"},
        {"rptKelvora3", makeRptKelvora3, "成本分析"},
        {"rptKelvora3_1", makeRptKelvora3_1, "成本分析"},
        {"rptKelvora6", makeRptKelvora6, "成本分析總表"},
        {"rptKelvora13", makeRptKelvora13, "成本分析總表"},
        {"rptKelvora11", makeRptKelvora11, "成本分析簡表"},
        {"rptKelvora12", makeRptKelvora12, "相同品名成本"},
    };
    for (const auto& c : cases) {
        const auto layout = c.make();
        EXPECT_EQ(layout->name(), QString::fromUtf8(c.layout));
        EXPECT_EQ(layout->title(), QString::fromUtf8(c.heading)) << c.layout;
    }
}

using BindingTest = layouts::LayoutFixture;

// Every layout of choices 2 to 5: when the work orders the check found are
// gone by the time the report binds (another workstation changed them), the
// run stops with 印表錯誤 and no report is laid out.
TEST_F(BindingTest, ALayoutThatStartsAtItsFirstRowStopsTheRunUnderPrintErrorWhenItsDataIsGone)
{
    struct Case {
        const char* layout;
        int choice;
        bool noCostPrice;
        bool splitByCategory;
        std::function<std::unique_ptr<report::Report>()> make;
        const char* change;   // what happens between the check and the binding
    };
    const Case cases[] = {
        {"rptKelvora3", query::choice::CostList2, true, false, makeRptKelvora3, "update PWORK set KIND = null"},
        {"rptKelvora3_1", query::choice::CostList2, false, false, makeRptKelvora3_1, "update PWORK set KIND = null"},
        {"rptKelvora6", query::choice::Summary, false, true, makeRptKelvora6, "update PWORK set KIND = null"},
        {"rptKelvora13", query::choice::Summary, false, false, makeRptKelvora13, "update PWORK set KIND = null"},
        {"rptKelvora11", query::choice::Brief, false, false, makeRptKelvora11, "update PWORK set KIND = null"},
        {"rptKelvora12", query::choice::SameProduct, false, false, makeRptKelvora12, "delete from Kelvora_tmp"},
    };
    order({.po = "W1"});
    order({.po = "W2"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        db.exec("update PWORK set KIND = '一般'");
        messages.messages.clear();
        screen.s.reportChoice = c.choice;
        screen.s.noCostPrice = c.noCostPrice;
        screen.s.splitByCategory = c.splitByCategory;
        auto& registry = query::OutputRegistry::instance();
        registry.clear();
        bool laidOut = false;
        registry.registerReport(c.layout, [&](query::ReportMode, QWidget*) {
            db.exec(c.change);
            auto layout = c.make();
            layout->run();
            laidOut = true;
        });
        query::OutputRun().runSelectedReport(screen);
        EXPECT_FALSE(laidOut);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
    }
}

}  // namespace
}  // namespace kelvora::reports
