// The parts of the cost report frame that need no database: the margin
// texts and the page counter.
#include "reports/frame/margin_percent.h"
#include "reports/frame/page_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora::reports {
namespace {

// Margins are profit over sales, or over cost when onSales is false, as percent: 1000/800 gives
// 200/1000 = 20 or 200/800 = 25; a zero base prints 0; 1000/876.544 gives 12.3456, printed with
// two decimals; large values take thousands separators.
TEST(MarginPercent, CostListForm)
{
    struct Case {
        double sales, cost;
        bool onSales;
        const char* text;
    };
    const Case cases[] = {
        {1000, 800, true, "20"},       {1000, 800, false, "25"},       {0, 800, true, "0"},
        {1000, 0, false, "0"},         {-100, 50, false, "-300"},      {-100, 50, true, "-150"},
        {800, 700, true, "12.5"},      {1000, 876.544, true, "12.35"}, {2234.5, 100, false, "2,134.5"},
        {100, -50, false, "300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marginPercentText(c.sales, c.cost, c.onSales), c.text) << c.sales << " " << c.cost;
    // A null value on either side prints 0.
    EXPECT_EQ(marginPercentText(db::Value(), db::Value(800), true), "0");
    EXPECT_EQ(marginPercentText(db::Value(1000), db::Value(), false), "0");
    EXPECT_EQ(marginPercentText(db::Value(1000), db::Value(800), true), "20");
}

// The profit is divided by the base given as text and multiplied by 100, so 125 on "1000" is 12.5;
// an empty base prints 0.
TEST(MarginPercent, CustomerSummaryForm)
{
    EXPECT_EQ(summaryMarginPercentText(125, "1000"), "12.5");
    EXPECT_EQ(summaryMarginPercentText(12345, "1000"), "1234.5");
    EXPECT_EQ(summaryMarginPercentText(-50, "-100"), "-50");
    EXPECT_EQ(summaryMarginPercentText(50, ""), "0");
}

// Options "1" and "2x" put the margin on sales; "0", "" and "abc" put it on cost.
TEST(MarginPercent, BaseFollowsTheSystemOption)
{
    startup::SharedValues settings;
    for (const auto& [option, onSales] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {"0", false}, {"", false}, {"2x", true}, {"abc", false}}) {
        settings.ProfitPercentOption = option;
        EXPECT_EQ(marginOnSales(settings), onSales) << option;
    }
}

// PerGroup goes back to 1 on each block built like start and counts up on each repeat;
// ThroughTheRun counts every block from 1 to 6.
TEST(PageCounter, StartsPerGroupOrRunsThrough)
{
    using report::FormatInfo;
    const FormatInfo start{true, false, 1, 0}, repeat{false, true, 2, 0};
    const std::vector<FormatInfo> blocks{start, repeat, repeat, start, repeat, start};
    PageCounter perGroup(PageCounter::Numbering::PerGroup), through(PageCounter::Numbering::ThroughTheRun);
    std::vector<int> a, b;
    for (const auto& info : blocks) {
        a.push_back(perGroup.next(info));
        b.push_back(through.next(info));
    }
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 1, 2, 1}));
    EXPECT_EQ(b, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace kelvora::reports
