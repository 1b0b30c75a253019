#pragma once
// A correction to one text inside a saved .xlsx file (a zip of deflated
// XML parts), made in place on the open file.
//
// Only the end of the member is compressed again: the member's deflate
// stream is kept up to the last block boundary before the text and
// continued from there (primed with that boundary's bits and the 32 KB it
// refers back to), so correcting a text near the end of a sheet part of
// hundreds of megabytes costs one reading of it, not a new compression.
#include <string>
#include <string_view>

namespace kelvora::sheet {

// Replaces the first `search` in the deflated member of the zip file open
// for reading and writing on fd by `replacement`, moving the members and
// directory after it as needed. Returns false, changing nothing, when the
// member does not hold the text. Throws std::system_error when the file
// cannot be read or written, SheetError for a file it cannot rewrite (no
// such member, a member not deflated, a zip of more than 4 GB).
bool replaceInZipMember(int fd, const std::string& member, std::string_view search, std::string_view replacement);

}  // namespace kelvora::sheet
