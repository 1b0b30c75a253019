/*
 * Builds the rptKelvora3 layout: the cost list by category in its NoCostPrice variant.
 */
#include "reports/cost_list_by_category/without_cost_price.h"

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3()
{
    return std::make_unique<CostListByCategory>(CostListByCategory::Variant::NoCostPrice);
}

}  // namespace kelvora::reports
