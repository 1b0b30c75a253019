#include "turnover/turnover_outputs.h"

#include "query/output_registry.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "turnover/turnover_report.h"
#include "turnover/turnover_table.h"

#include <memory>
#include <optional>
#include <utility>

namespace kelvora::turnover {

void registerTurnoverOutputs()
{
    auto& registry = query::OutputRegistry::instance();
    // The rows the run's rebuild read inside its transaction, kept until
    // its report takes them: the one table is shared by every workstation,
    // and another's rebuild may replace its rows at any moment after the
    // commit (while the print dialog is open, for one).
    auto built = std::make_shared<std::optional<db::Recordset>>();
    registry.registerTurnoverFill([built]() -> std::optional<int> {
        built->reset();
        *built = RebuildTurnoverRows(query::criteria(), startup::shared());
        if (!*built) return std::nullopt;
        return (*built)->recordCount();
    });
    registry.registerReport(kTurnoverLayout, [built](query::ReportMode mode, QWidget* parent) {
        // A report made for this run, over the criteria it has just written
        // and the rows its rebuild built.
        std::optional<db::Recordset> rows = std::exchange(*built, std::nullopt);
        if (mode == query::ReportMode::Print) {
            TurnoverSummaryReport report(query::criteria(), startup::shared(), std::move(rows));
            report.print(parent);
            return;
        }
        // The preview prints on another paper through a report made anew
        // over the same criteria and rows (a row per year: kept twice).
        TurnoverSummaryReport report(query::criteria(), startup::shared(), rows);
        report.showPreview(parent, [criteria = query::criteria(), settings = startup::shared(), rows] {
            return std::make_unique<TurnoverSummaryReport>(criteria, settings, rows);
        });
    });
}

}  // namespace kelvora::turnover
