/*
 * Builds the rptKelvora3_1 layout: the cost list by category in its WithCostPrice variant.
 */
#include "reports/cost_list_by_category/with_cost_price.h"

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3_1()
{
    return std::make_unique<CostListByCategory>(CostListByCategory::Variant::WithCostPrice);
}

}  // namespace kelvora::reports
