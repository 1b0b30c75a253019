/*
 * Appends OR terms on the twenty group columns to a caller's condition, one set of twenty per
 * non-empty group code; the two-argument form takes its codes from shared().
 */
#include "startup/group_filter.h"

#include "platform/db/connection.h"
#include "startup/shared_values.h"

namespace kelvora::startup {

std::string BuildGroupFilter(std::string condition, std::string_view table,
                             const std::array<std::string, 20>& groups)
{
    const std::string prefix = table.empty() ? std::string(" or ") : " or " + std::string(table) + ".";
    for (const std::string& code : groups) {
        if (code.empty())
            continue;
        const std::string literal = db::quoteLiteral(code);  // 'code' with quotes doubled
        // Column 0 is the bare [GROUP] and columns 1 to 19 are [GROUP1] to [GROUP19], so two
        // non-empty codes add forty terms, each ending in a space.
        for (int column = 0; column < 20; ++column) {
            condition += prefix;
            condition += column == 0 ? "[GROUP]" : "[GROUP" + std::to_string(column) + "]";
            condition += " = ";
            condition += literal;
            condition += ' ';
        }
    }
    return condition;
}

std::string BuildGroupFilter(std::string condition, std::string_view table)
{
    return BuildGroupFilter(std::move(condition), table, shared().EmployeeGroups);
}

}  // namespace kelvora::startup
