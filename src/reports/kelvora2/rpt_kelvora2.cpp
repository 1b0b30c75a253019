/*
 * Returns a new CostListWithVendors of the WholeRun variant on each call.
 */
#include "reports/kelvora2/rpt_kelvora2.h"

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora2()
{
    return std::make_unique<CostListWithVendors>(CostListWithVendors::Variant::WholeRun);
}

}  // namespace kelvora::reports
