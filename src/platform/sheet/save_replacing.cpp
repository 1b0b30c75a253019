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

Cause causeOf(files::SaveError::Cause cause)
{
    using Saved = files::SaveError::Cause;
    switch (cause) {
    case Saved::NoFolder: return Cause::NoFolder;
    case Saved::FolderNotWritable: return Cause::FolderNotWritable;
    case Saved::NotAFile: return Cause::NotAFile;
    case Saved::LinkInPath: return Cause::LinkInPath;
    case Saved::NameTooLong: return Cause::NameTooLong;
    case Saved::PathTooLong: return Cause::PathTooLong;
    case Saved::FileReadOnly: return Cause::FileReadOnly;
    case Saved::DiskFull: return Cause::DiskFull;
    case Saved::WriteFailed: return Cause::WriteFailed;
    }
    return Cause::WriteFailed;
}

SheetError sheetError(const files::SaveError& e) { return SheetError(causeOf(e.cause()), e.detail(), e.what()); }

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
