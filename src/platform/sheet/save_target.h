#pragma once
// Where a workbook saved over a path goes, decided before any work is
// done: the folder the new file is renamed into and its name there.
//
// A path that is a symbolic link is written through only when the user
// could have made the link: it belongs to the user (or root) and stands in
// a folder no other user may change, one that belongs to the user (or
// root) and that only its owner may write, or a sticky one, where no other
// user may replace the user's link. Any other link is replaced by the new
// workbook, as a plain rename replaces it. A link that leads nowhere is
// refused: the workbook would land wherever it points.
#include <string>

namespace kelvora::sheet {

struct SaveTarget {
    std::string folder;   // the folder the new file is renamed into
    std::string name;     // its name in that folder
};

// Throws SheetError when no workbook can be put at the path: a name or path
// longer than the folder allows, a missing or unwritable folder, a link to
// nothing, something other than a file, an old file that may not be
// replaced.
SaveTarget checkedSaveTarget(const std::string& path);

}  // namespace kelvora::sheet
