#pragma once
// rptKelvora3: the cost list by category without the cost unit price
// (成本分析2 with 不印成本單價 ticked).
#include "reports/cost_list_by_category/cost_list_by_category.h"

#include <memory>

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3();

}  // namespace kelvora::reports
