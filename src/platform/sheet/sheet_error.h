#pragma once
// The one error type of the workbook model: a call that the sheet cannot
// honour (an address past the last row or column, a text that is too long,
// overlapping merges, a failed save) throws it at the offending call.
//
// Failures a user can act on carry their cause and the detail that goes
// with it (the path, or the length of the text); the description is the
// technical account for logs and tests.
#include <stdexcept>
#include <string>

namespace kelvora::sheet {

class SheetError : public std::runtime_error {
public:
    enum class Cause {
        Other,              // a call the model cannot honour (a program fault)
        NoFolder,           // detail: the folder
        FolderNotWritable,  // detail: the folder
        NotAFile,           // the path names a folder or a device, or a link to nothing; detail: the path
        LinkInPath,         // a folder of the path is a link in a folder other users may write; detail: the link
        NameTooLong,        // the file name is longer than its folder takes; detail: the path
        PathTooLong,        // the whole path is longer than the system takes; detail: the path
        FileReadOnly,       // the old file may not be replaced; detail: the path
        TextTooLong,        // detail: the text's length in characters
        DiskFull,           // detail: the path
        WriteFailed,        // detail: the path
    };

    explicit SheetError(const std::string& description)
        : std::runtime_error(description), cause_(Cause::Other) {}
    SheetError(Cause cause, std::string detail, const std::string& description)
        : std::runtime_error(description), cause_(cause), detail_(std::move(detail)) {}

    std::string description() const { return what(); }
    Cause cause() const { return cause_; }
    const std::string& detail() const { return detail_; }

private:
    Cause cause_;
    std::string detail_;
};

}  // namespace kelvora::sheet
