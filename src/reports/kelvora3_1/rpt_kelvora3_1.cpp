/*
 * Returns a new CostListByCategory of the WithCostPrice variant on each call.
 */
#include "reports/kelvora3_1/rpt_kelvora3_1.h"

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3_1()
{
    return std::make_unique<CostListByCategory>(CostListByCategory::Variant::WithCostPrice);
}

}  // namespace kelvora::reports
