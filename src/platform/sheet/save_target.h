#pragma once
// Where a workbook saved over a path goes, decided before any work is
// done: the folder the new file is renamed into, open, and its name there.
//
// The path is walked from the root one folder at a time, each opened
// without following a link, so that no name along it can be turned
// elsewhere between the check and the save. A symbolic link, in the folder
// part of the path or as its last name, is followed only when the user
// could have made it: it belongs to the user (or root) and stands in a
// folder no other user may change, one that belongs to the user (or root)
// and that only its owner may write, or a sticky one, where no other user
// may replace the user's link; on a file system that keeps no Unix modes,
// where a folder's mode tells nothing, a link of the user or root is
// followed. Any other link as the last name is replaced by the new
// workbook, as a plain rename replaces it; any other link in the folder
// part refuses the save. A link that leads nowhere is refused: the
// workbook would land wherever it points.
#include "platform/sheet/file_descriptor.h"

#include <string>

namespace kelvora::sheet {

struct SaveTarget {
    std::string folder;   // the folder the new file is renamed into, for messages
    std::string name;     // its name in that folder
    FileDescriptor folderFd;   // that folder, as the walk opened it
};

// Throws SheetError when no workbook can be put at the path: a name or path
// longer than the folder allows, a missing or unwritable folder, someone
// else's link in the folder part, a link to nothing, something other than a
// file, an old file that may not be replaced.
SaveTarget checkedSaveTarget(const std::string& path);

}  // namespace kelvora::sheet
