#pragma once
// rptKelvora: the cost list with vendors by salesperson (成本分析1 with
// 依業務跳頁 ticked).
#include "reports/cost_list_with_vendors/cost_list_with_vendors.h"

#include <memory>

namespace kelvora::reports {

std::unique_ptr<CostListWithVendors> makeRptKelvora();

}  // namespace kelvora::reports
