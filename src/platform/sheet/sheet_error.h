#pragma once
// The one error type of the workbook model: a call that the sheet cannot
// honour (an address past the last row or column, a text that is too long,
// overlapping merges, a failed save) throws it at the offending call.
#include <stdexcept>
#include <string>

namespace kelvora::sheet {

class SheetError : public std::runtime_error {
public:
    explicit SheetError(const std::string& description) : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

}  // namespace kelvora::sheet
