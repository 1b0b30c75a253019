#include "platform/files/name_length.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kelvora::files {

namespace {

// Names on these file systems are at most 255 UTF-16 units.
constexpr std::size_t kUtf16NameMax = 255;

constexpr unsigned long kMsdosMagic = 0x4d44, kExfatMagic = 0x2011BAB0, kNtfsMagic = 0x5346544e,
                        kNtfs3Magic = 0x7366746e, kCifsMagic = 0xFF534D42, kSmb2Magic = 0xFE534D42,
                        kSmbMagic = 0x517B, kFuseMagic = 0x65735546;

bool isUtf16Type(const std::string& type)
{
    // A FUSE driver of a block device ("fuseblk") is one of a disk made for
    // Windows: NTFS or exFAT.
    for (const char* name : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "cifs", "smb3", "smbfs", "fuseblk",
                             "fuse.exfat", "fuse.ntfs", "fuse.ntfs-3g", "fuseblk.ntfs", "fuseblk.exfat",
                             "fuseblk.ntfs-3g"})
        if (type == name) return true;
    return false;
}

// The type /proc/self/mountinfo gives the mount of the device.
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
        fields >> type;   // the last mount of the device wins, as the latest made
    }
    return type;
}

bool countsUtf16(int folderFd)
{
    struct statfs info {};
    if (::fstatfs(folderFd, &info) != 0) return false;
    const auto magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
    if (magic == kFuseMagic) {
        struct stat folder {};
        return ::fstat(folderFd, &folder) == 0 && isUtf16Type(mountType(folder.st_dev));
    }
    return magic == kMsdosMagic || magic == kExfatMagic || magic == kNtfsMagic || magic == kNtfs3Magic ||
           magic == kCifsMagic || magic == kSmb2Magic || magic == kSmbMagic;
}

// UTF-16 units of a UTF-8 text: two for a character past U+FFFF (a lead
// byte 0xF0 and up), one for every other character.
std::size_t utf16Units(const std::string& text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

NameLength nameLength(int folderFd, const std::string& name)
{
    if (countsUtf16(folderFd)) return {utf16Units(name), kUtf16NameMax, "UTF-16 units"};
    long nameMax = ::fpathconf(folderFd, _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    return {name.size(), static_cast<std::size_t>(nameMax), "bytes"};
}

}  // namespace kelvora::files
