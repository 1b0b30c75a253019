#pragma once
// rptKelvora3_1: the cost list by category with the unit price in a column
// of its own and the cost unit price (成本分析2 with 不印成本單價 not ticked).
#include "reports/cost_list_by_category/cost_list_by_category.h"

#include <memory>

namespace kelvora::reports {

std::unique_ptr<CostListByCategory> makeRptKelvora3_1();

}  // namespace kelvora::reports
