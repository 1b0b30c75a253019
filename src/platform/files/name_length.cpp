#include "platform/files/name_length.h"

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelvora::files {

namespace {

// The type of the mount of the device, as /proc/self/mountinfo gives it.
std::string mountType(dev_t device)
{
    std::ifstream in("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string type;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        if (numbers != wanted) continue;
        while (fields >> field && field != "-") {}
        fields >> type;   // the latest mount of the device wins
    }
    return type;
}

// File systems whose names are at most 255 UTF-16 units. A FUSE driver of
// a block device ("fuseblk") is one of a disk made for Windows.
bool countsUtf16(const std::string& type)
{
    static const std::set<std::string> types = {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "cifs", "smb3", "smbfs",
                                                "fuseblk", "fuse.exfat", "fuse.ntfs-3g", "fuseblk.ntfs-3g"};
    return types.count(type) > 0;
}

}  // namespace

NameLength nameLength(int folderFd, const std::string& name)
{
    struct stat folder {};
    if (::fstat(folderFd, &folder) == 0 && countsUtf16(mountType(folder.st_dev))) {
        std::size_t units = 0;   // two for a character past U+FFFF, one for any other
        for (const char c : name)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
        return {units, 255, "UTF-16 units"};
    }
    const long nameMax = ::fpathconf(folderFd, _PC_NAME_MAX);
    return {name.size(), static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX), "bytes"};
}

}  // namespace kelvora::files
