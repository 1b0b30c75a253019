// A work order that an older program wrote in Big5 (its product name, its
// customer's short name) prints in every cost report with U+FFFD for each
// byte that is not UTF-8, and nothing stops.
#include "report_layouts_fixture.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"

#include <functional>
#include <memory>

namespace kelvora::reports::layouts {
namespace {

// Big5 印刷 (A6 4C A8 EA) and 甲 (A5 D2) followed by "Co", as they read.
const QString kDesc = QStringLiteral("\uFFFDL\uFFFD\uFFFD");
const QString kShortName = QStringLiteral("\uFFFD\uFFFDCo");

class Big5TextTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        order({.po = "W1", .code = "P1"});
        order({.po = "W2", .code = "P1"});
        payable("W1", "印 刷", "300");
        db.exec("update PWORK set [DESC] = cast(x'A64CA8EA' as text) where PO = 'W1';"
                "update CUST set SNAME = cast(x'A5D2' || 'Co' as text) where ID = 'C1';");
    }
    // Whether any text of any page holds `text`.
    bool printed(const QString& text) const
    {
        for (const report::Page& page : report->pageModel().pages())
            for (const report::TextItem& item : page.texts)
                if (item.textView().contains(text)) return true;
        return false;
    }
};

TEST_F(Big5TextTest, EveryReportPrintsTheReplacementCharacters)
{
    using Make = std::function<std::unique_ptr<report::Report>()>;
    struct Case {
        const char* layout;
        std::function<void(query::ScreenState&)> set;
        Make make;
        bool printsTheProduct;   // the customer summaries print customers only
    };
    const Case cases[] = {
        {"rptKelvora", [](auto& s) { s.reportChoice = query::choice::CostList1; s.pageBySalesperson = true; },
         makeRptKelvora, true},
        {"rptKelvora2", [](auto& s) { s.reportChoice = query::choice::CostList1; }, makeRptKelvora2, true},
        {"rptKelvora3", [](auto& s) { s.reportChoice = query::choice::CostList2; s.noCostPrice = true; },
         makeRptKelvora3, true},
        {"rptKelvora3_1", [](auto& s) { s.reportChoice = query::choice::CostList2; }, makeRptKelvora3_1, true},
        {"rptKelvora6", [](auto& s) { s.reportChoice = query::choice::Summary; s.splitByCategory = true; },
         makeRptKelvora6, false},
        {"rptKelvora13", [](auto& s) { s.reportChoice = query::choice::Summary; }, makeRptKelvora13, false},
        {"rptKelvora11", [](auto& s) { s.reportChoice = query::choice::Brief; }, makeRptKelvora11, true},
        {"rptKelvora12", [](auto& s) { s.reportChoice = query::choice::SameProduct; }, makeRptKelvora12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        screen.s = query::ScreenState{};
        c.set(screen.s);
        run(c.layout, c.make);   // fails the test on any message
        EXPECT_TRUE(printed(kShortName));
        if (c.printsTheProduct) {
            EXPECT_TRUE(printed(kDesc));
        }
    }
}

}  // namespace
}  // namespace kelvora::reports::layouts
