/*
 * Compares each row's group fields with the previous row's, outermost first; the first differing
 * level starts groups, and endings are the next row's starts.
 */
#include "platform/report/group_breaks.h"

namespace kelvora::report {

int firstStartingLevel(const db::Recordset& rows, int row, const std::vector<int>& fieldIndexes)
{
    const int levels = static_cast<int>(fieldIndexes.size());
    if (row <= 0) return 0;
    for (int level = 0; level < levels; ++level) {
        const int field = fieldIndexes[static_cast<std::size_t>(level)];
        // A level without a field never breaks inside the run.
        if (field < 0) continue;
        if (!(rows.at(row, field) == rows.at(row - 1, field))) return level;
    }
    return levels;
}

int firstEndingLevel(const db::Recordset& rows, int row, const std::vector<int>& fieldIndexes)
{
    if (row + 1 >= rows.recordCount()) return 0;
    return firstStartingLevel(rows, row + 1, fieldIndexes);
}

}  // namespace kelvora::report
