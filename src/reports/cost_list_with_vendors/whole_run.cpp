#include "reports/cost_list_with_vendors/whole_run.h"

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora2()
{
    return std::make_unique<CostListWithVendors>(CostListWithVendors::Variant::WholeRun);
}

}  // namespace kelvora::reports
