// A workbook put in place of an old one through the one save routine of
// the platform (platform/files/replacing_file.h). The workbook library
// writes the new file through the process's handle of it; its own scratch
// files go to the user's temporary folder, each made O_EXCL and removed
// at once by the library.
#include "platform/sheet/workbook.h"

#include "platform/files/replacing_file.h"
#include "platform/sheet/sheet_error.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelvora::sheet {

namespace {

using Cause = SheetError::Cause;

SheetError sheetError(const files::SaveError& e)
{
    using Save = files::SaveError::Cause;
    switch (e.cause()) {
    case Save::NoFolder: return SheetError(Cause::NoFolder, e.detail(), e.what());
    case Save::FolderNotWritable: return SheetError(Cause::FolderNotWritable, e.detail(), e.what());
    case Save::NotAFile: return SheetError(Cause::NotAFile, e.detail(), e.what());
    case Save::LinkInPath: return SheetError(Cause::LinkInPath, e.detail(), e.what());
    case Save::NameTooLong: return SheetError(Cause::NameTooLong, e.detail(), e.what());
    case Save::PathTooLong: return SheetError(Cause::PathTooLong, e.detail(), e.what());
    case Save::FileReadOnly: return SheetError(Cause::FileReadOnly, e.detail(), e.what());
    case Save::DiskFull: return SheetError(Cause::DiskFull, e.detail(), e.what());
    case Save::WriteFailed: break;
    }
    return SheetError(Cause::WriteFailed, e.detail(), e.what());
}

std::set<int> openDescriptors()
{
    std::set<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir))
            if (std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) fds.insert(std::atoi(entry->d_name));
        ::closedir(dir);
    }
    return fds;
}

// Closes the descriptors opened since `before` on files already removed:
// the scratch files the workbook library leaves open when it fails, which
// would hold their space until the program ends.
void closeLibraryScratch(const std::set<int>& before)
{
    for (const int fd : openDescriptors()) {
        struct stat info {};
        if (!before.count(fd) && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0) ::close(fd);
    }
}

std::string temporaryFolder()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : folder.string();
}

}  // namespace

void checkReplaceable(const std::string& path)
{
    try {
        files::checkSavable(path);
    } catch (const files::SaveError& e) {
        throw sheetError(e);
    }
}

void Workbook::saveReplacing(const std::string& path) const
{
    try {
        files::ReplacingFile file(path);
        const std::string scratch = temporaryFolder();
        const std::set<int> before = openDescriptors();
        errno = 0;
        const std::string failure = writeXlsx(file.handlePath(), scratch);
        if (!failure.empty()) {
            const files::SaveError error = file.writeFailure(errno, failure, scratch);
            closeLibraryScratch(before);
            throw error;
        }
        try {
            correctMergeCounts(file.fd());
        } catch (const std::system_error& e) {
            throw file.writeFailure(e.code().value(), e.what());
        }
        file.commit();
    } catch (const files::SaveError& e) {
        throw sheetError(e);
    }
}

}  // namespace kelvora::sheet
