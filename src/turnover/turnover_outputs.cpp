#include "turnover/turnover_outputs.h"

#include "query/output_registry.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "turnover/turnover_report.h"
#include "turnover/turnover_table.h"

namespace kelvora::turnover {

void registerTurnoverOutputs()
{
    auto& registry = query::OutputRegistry::instance();
    registry.registerTurnoverFill([] { return FillTurnoverTable(); });
    registry.registerReport(kTurnoverLayout, [](query::ReportMode mode, QWidget* parent) {
        // A report made for this run, over the criteria it has just written.
        TurnoverSummaryReport report(query::criteria(), startup::shared());
        if (mode == query::ReportMode::Preview)
            report.showPreview(parent);
        else
            report.print(parent);
    });
}

}  // namespace kelvora::turnover
