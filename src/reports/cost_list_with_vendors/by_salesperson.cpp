/*
 * Builds the rptKelvora layout: the cost list with vendors, grouped and paged by salesperson.
 */
#include "reports/cost_list_with_vendors/by_salesperson.h"

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora()
{
    return std::make_unique<CostListWithVendors>(CostListWithVendors::Variant::BySalesperson);
}

}  // namespace kelvora::reports
