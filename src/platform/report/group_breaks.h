#pragma once
// Where groups break: pure decisions over the rows, without painting.
#include "platform/db/recordset.h"

#include <vector>

namespace kelvora::report {

// The outermost group level that starts at `row`, levels counted from 0
// (outermost) with the field index of each level (-1: the level has no
// field and spans the whole run). Row 0 starts every level. A level starts
// when its field's value differs from the previous row's, and then every
// inner level starts too. Returns the number of levels when none starts.
int firstStartingLevel(const db::Recordset& rows, int row, const std::vector<int>& fieldIndexes);

// The outermost level that ends after `row`: every level from it inwards
// closes (its footer follows the row). The last row closes every level.
int firstEndingLevel(const db::Recordset& rows, int row, const std::vector<int>& fieldIndexes);

}  // namespace kelvora::report
