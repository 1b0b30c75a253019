#pragma once
// Whether a folder's file system can hold a name: FAT, exFAT, NTFS and
// Windows shares count a name in UTF-16 units, other file systems in bytes.
#include <string>

namespace kelvora::files {

struct NameLength {
    std::size_t length;    // the name's length as the file system counts it
    std::size_t limit;     // the longest it holds
    const char* unit;      // "bytes" or "UTF-16 units"
    bool fits() const { return length <= limit; }
};

// The name's length and limit in the folder open on folderFd.
NameLength nameLength(int folderFd, const std::string& name);

}  // namespace kelvora::files
