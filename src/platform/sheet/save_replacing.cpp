// A workbook put in place of an old one through the one save routine of
// the platform (platform/files/replacing_file.h). The workbook library
// writes the new file through the process's handle of it; its own scratch
// files go to the user's temporary folder, each made O_EXCL and removed
// at once by the library (a full disk is told by the disk that filled).
#include "platform/sheet/workbook.h"

#include "platform/files/replacing_file.h"
#include "platform/sheet/sheet_error.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kelvora::sheet {

namespace {

using Cause = SheetError::Cause;

SheetError sheetError(const files::SaveError& e)
{
    // In the order of files::SaveError::Cause.
    static constexpr Cause kCauses[] = {Cause::NoFolder,     Cause::FolderNotWritable, Cause::NotAFile,
                                        Cause::LinkInPath,   Cause::NameTooLong,       Cause::PathTooLong,
                                        Cause::FileReadOnly, Cause::DiskFull,          Cause::WriteFailed};
    return SheetError(kCauses[static_cast<int>(e.cause())], e.detail(), e.what());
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
        errno = 0;
        const std::string failure = writeXlsx(file.handlePath(), scratch);
        if (!failure.empty()) throw file.writeFailure(errno, failure, scratch);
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
