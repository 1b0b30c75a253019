/*
 * Registers each cost report layout under its name with a callback. The callback builds a fresh
 * report for each run and presents it in the requested mode. The same maker is passed on to
 * present, so a preview can build the layout again for printing.
 */
#include "reports/register_reports.h"

#include "query/output_registry.h"
#include "reports/frame/cost_report.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"

namespace kelvora::reports {

namespace {

// Each run gets a new report object, bound with that run's criteria.
template <class Make>
query::OutputRegistry::ReportOutput output(Make make)
{
    // The maker is captured by value, so the callback keeps it for as long as the registry holds
    // the callback.
    return [make](query::ReportMode mode, QWidget* parent) {
        auto report = make();
        // This lambda turns each maker's own pointer type into a unique_ptr to the base report,
        // which is what present takes.
        present(*report, mode, parent, [make]() -> std::unique_ptr<report::Report> { return make(); });
    };
}

}  // namespace

void registerReportOutputs()
{
    auto& registry = query::OutputRegistry::instance();
    registry.registerReport("rptKelvora", output(makeRptKelvora));
    registry.registerReport("rptKelvora2", output(makeRptKelvora2));
    registry.registerReport("rptKelvora3", output(makeRptKelvora3));
    registry.registerReport("rptKelvora3_1", output(makeRptKelvora3_1));
    registry.registerReport("rptKelvora6", output(makeRptKelvora6));
    registry.registerReport("rptKelvora11", output(makeRptKelvora11));
    registry.registerReport("rptKelvora12", output(makeRptKelvora12));
    registry.registerReport("rptKelvora13", output(makeRptKelvora13));
}

}  // namespace kelvora::reports
