/*
 * Returns a new CostListWithVendors of the BySalesperson variant on each call.
 */
#include "reports/kelvora/rpt_kelvora.h"

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora()
{
    return std::make_unique<CostListWithVendors>(CostListWithVendors::Variant::BySalesperson);
}

}  // namespace kelvora::reports
