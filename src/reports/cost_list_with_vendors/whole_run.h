#pragma once
// rptKelvora2: the cost list with vendors of the whole run (成本分析1 with
// 依業務跳頁 not ticked).
#include "reports/cost_list_with_vendors/cost_list_with_vendors.h"

#include <memory>

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora2();

}  // namespace kelvora::reports
