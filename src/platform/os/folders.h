#pragma once
// Folders named by stored settings that other workstations, some of them
// on another system, wrote.
#include <string>

namespace kelvora::os {

// Whether the text names a folder that exists here and can be used as one:
// an absolute path without backslashes or a drive letter ("D:\EXCEL\",
// "\\server\share\" are another system's folders) that is an existing
// folder. An empty text is none.
bool isUsableFolder(const std::string& folder);

}  // namespace kelvora::os
