#include "reports/register_reports.h"

#include "query/output_registry.h"
#include "reports/frame/cost_report.h"
#include "reports/kelvora/rpt_kelvora.h"
#include "reports/kelvora2/rpt_kelvora2.h"
#include "reports/kelvora3/rpt_kelvora3.h"
#include "reports/kelvora3_1/rpt_kelvora3_1.h"
#include "reports/kelvora6/rpt_kelvora6.h"
#include "reports/kelvora11/rpt_kelvora11.h"
#include "reports/kelvora12/rpt_kelvora12.h"
#include "reports/kelvora13/rpt_kelvora13.h"

namespace kelvora::reports {

namespace {

// Each run gets a new report object, bound with that run's criteria.
template <class Make>
query::OutputRegistry::ReportOutput output(Make make)
{
    return [make](query::ReportMode mode, QWidget* parent) {
        auto report = make();
        present(*report, mode, parent);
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
