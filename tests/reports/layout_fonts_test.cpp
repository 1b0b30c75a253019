// The face and size each cost report prints its body text in, as the run
// resolves them for a box that names no size: the layout's default font.
#include "platform/report/font_map.h"
#include "platform/report/twips.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "report_layouts_fixture.h"

#include <QFont>

#include <functional>

namespace kelvora::reports::layouts {
namespace {

using LayoutFontsTest = LayoutFixture;

TEST_F(LayoutFontsTest, EachLayoutPrintsItsBodyBoxesInItsDefaultFaceAndSize)
{
    struct Case {
        const char* layout;
        int choice;
        bool bySalesperson, noCostPrice, splitByCategory;
        std::function<std::unique_ptr<report::Report>()> make;
        const char* box;   // every instance on the first page
        double points;
    };
    const Case cases[] = {
        {"rptKelvora", query::choice::CostList1, true, false, false, makeRptKelvora, "txtDESC", 10},
        {"rptKelvora2", query::choice::CostList1, false, false, false, makeRptKelvora2, "txtDESC", 10},
        // The vendor list of each work order and the vendor totals of the footer.
        {"rptKelvora", query::choice::CostList1, true, false, false, makeRptKelvora, "txtSVENDER", 10},
        {"rptKelvora3", query::choice::CostList2, false, true, false, makeRptKelvora3, "txtDESC", 10},
        {"rptKelvora3_1", query::choice::CostList2, false, false, false, makeRptKelvora3_1, "txtDESC", 10},
        {"rptKelvora6", query::choice::Summary, false, false, true, makeRptKelvora6, "txtSNAME", 10},
        {"rptKelvora13", query::choice::Summary, false, false, false, makeRptKelvora13, "txtSNAME", 12},
        {"rptKelvora11", query::choice::Brief, false, false, false, makeRptKelvora11, "txtDESC", 11},
        {"rptKelvora12", query::choice::SameProduct, false, false, false, makeRptKelvora12, "txtDESC", 11},
    };
    order({.po = "W1"});
    order({.po = "W2"});
    payable("W1", "印 刷", "1000");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.box);
        screen.s.reportChoice = c.choice;
        screen.s.pageBySalesperson = c.bySalesperson;
        screen.s.noCostPrice = c.noCostPrice;
        screen.s.splitByCategory = c.splitByCategory;
        const report::PageModel& m = run(c.layout, c.make);
        const auto boxes = m.page(0).findTexts(q(c.box));
        ASSERT_FALSE(boxes.empty());
        for (const report::TextItem* t : boxes) {
            EXPECT_EQ(t->font().family, q("新細明體"));
            EXPECT_EQ(t->font().pointSize, c.points);
            EXPECT_FALSE(t->font().bold);
            // The face and size the painter draws it in, in twips.
            const QFont font = report::makeFont(t->font(), report::kTwipsPerPoint);
            EXPECT_TRUE(font.families().contains(q("AR PL UMing TW")));
            EXPECT_EQ(font.pixelSize(), int(c.points * report::kTwipsPerPoint));
        }
    }
}

}  // namespace
}  // namespace kelvora::reports::layouts
