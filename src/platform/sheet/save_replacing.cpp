// Putting a workbook in place of an old one without ever losing the old
// one: the new file is written next to it and renamed over it only once
// complete (a rename within one folder replaces the target in one step).
#include "platform/sheet/workbook.h"

#include "platform/sheet/sheet_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::sheet {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string systemError(int err) { return std::strerror(err); }

// Reserves a new, unique file name in the folder (created empty with the
// usual permissions, so the finished workbook gets them too).
fs::path reserveScratchFile(const fs::path& folder, const std::string& name) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        fs::path candidate = folder / ("." + name + "." + suffix + ".tmp");
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            throw SheetError("cannot write in the folder \"" + folder.string() + "\": " + systemError(errno));
    }
    throw SheetError("cannot find a free scratch file name in the folder \"" + folder.string() + "\"");
}

}  // namespace

void checkReplaceable(const std::string& path) {
    if (path.empty()) throw SheetError("no path was given for the workbook");
    fs::path target(path);
    fs::path folder = folderOf(target);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw SheetError("the folder \"" + folder.string() + "\" does not exist");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw SheetError("the folder \"" + folder.string() + "\" cannot be written: " + systemError(errno));
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st))
            throw SheetError("\"" + path + "\" is not a file that can be replaced");
        if (::access(target.c_str(), W_OK) != 0)
            throw SheetError("the file \"" + path + "\" cannot be replaced: " + systemError(errno));
        // Root may write anything; a file marked read-only is still kept.
        struct stat info {};
        if (::stat(target.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw SheetError("the file \"" + path + "\" is read-only and cannot be replaced");
    }
}

void Workbook::saveReplacing(const std::string& path) const {
    checkReplaceable(path);
    fs::path target(path);
    fs::path scratch = reserveScratchFile(folderOf(target), target.filename().string());
    std::string failure = writeXlsx(scratch.string());
    if (!failure.empty()) {
        std::error_code ec;
        fs::remove(scratch, ec);
        throw SheetError("could not write the workbook \"" + path + "\": " + failure);
    }
    if (std::rename(scratch.c_str(), target.c_str()) != 0) {
        int err = errno;
        std::error_code ec;
        fs::remove(scratch, ec);
        throw SheetError("could not put the workbook in place at \"" + path + "\": " + systemError(err));
    }
}

}  // namespace kelvora::sheet
