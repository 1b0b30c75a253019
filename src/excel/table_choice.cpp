/*
 * Maps the report choice and the company name to one table export and runs it. runChosenExport
 * reads both values at the moment of the call, so the latest main-window criteria and shared
 * settings decide which table runs.
 */
#include "excel/table_choice.h"

#include "excel/export_table_two.h"
#include "excel/table_five.h"
#include "excel/table_three.h"
#include "excel/table_three_one.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

namespace kelvora::excel {

namespace {

constexpr std::string_view ThreeOneCompany = "渥岑";

}  // namespace

ExportTable tableForChoice(int reportChoice, std::string_view companyName)
{
    switch (reportChoice) {
    case query::choice::CostList1:
        return ExportTable::Two;
    case query::choice::CostList2:
        // The first two characters of the name (each three bytes of UTF-8).
        return companyName.substr(0, ThreeOneCompany.size()) == ThreeOneCompany ? ExportTable::ThreeOne
                                                                                : ExportTable::Three;
    case query::choice::Brief:
        return ExportTable::Five;
    default:
        // Any choice other than the three listed yields None.
        return ExportTable::None;
    }
}

ExportOutcome runChosenExport(ExportState& state)
{
    // The criteria and shared values are read now, not cached, so a choice changed since the last
    // run takes effect.
    switch (tableForChoice(query::criteria().ReportChoice, startup::shared().CompanyName)) {
    case ExportTable::Five:
        return ExportTable5(state);
    case ExportTable::Two:
        return ExportTable2(state);
    case ExportTable::Three:
        return ExportTable3(state);
    case ExportTable::ThreeOne:
        return ExportTable3_1(state);
    case ExportTable::None:
        break;
    }
    // A report choice without a table: the start button writes nothing.
    return ExportOutcome::NoData;
}

}  // namespace kelvora::excel
