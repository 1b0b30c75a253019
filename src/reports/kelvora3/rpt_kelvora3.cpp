/*
 * Returns a new CostListByCategory of the NoCostPrice variant on each call.
 */
#include "reports/kelvora3/rpt_kelvora3.h"

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3()
{
    return std::make_unique<CostListByCategory>(CostListByCategory::Variant::NoCostPrice);
}

}  // namespace kelvora::reports
