// A workbook put in place of an old one through the one save routine of
// the platform (platform/files/replacing_file.h). The workbook library
// writes the new file through the process's handle of it, and its own
// scratch files, each made O_EXCL and removed at once, in the target's
// folder: on the disk written, whose filling the library's own writes then
// tell (it does not check the writes of its scratch files).
#include "platform/sheet/workbook.h"

#include "platform/files/replacing_file.h"
#include "platform/sheet/sheet_error.h"

#include <cerrno>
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
        errno = 0;
        const std::string failure = writeXlsx(file.handlePath(), file.folderHandlePath());
        if (!failure.empty()) throw file.writeFailure(errno, failure);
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
