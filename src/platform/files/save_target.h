#pragma once
// Where a file saved at a path goes: the folder the path walk opened and
// the name in it, after the checks of checkSavable (replacing_file.h).
#include "platform/files/file_descriptor.h"

#include <string>

namespace kelvora::files {

struct SaveTarget {
    std::string folder;        // the folder the new file is renamed into, for messages
    std::string name;          // its name in that folder
    FileDescriptor folderFd;   // that folder, as the walk opened it
};

// Throws SaveError as checkSavable does.
SaveTarget checkedSaveTarget(const std::string& path);

}  // namespace kelvora::files
