#pragma once
// A workbook held in memory: its worksheets and the interned styles they
// share. It is built in full and then written to an .xlsx file in one go.
#include "platform/sheet/style_table.h"
#include "platform/sheet/worksheet.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvora::sheet {

class Workbook {
public:
    // A new workbook has one worksheet, "Sheet1", which is the active one.
    Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    Worksheet& activeSheet() { return *sheets_.at(active_); }
    Worksheet& worksheet(int index) { return *sheets_.at(static_cast<std::size_t>(index)); }
    const Worksheet& worksheet(int index) const { return *sheets_.at(static_cast<std::size_t>(index)); }
    int worksheetCount() const { return static_cast<int>(sheets_.size()); }
    // Throws SheetError for an empty, duplicate or over-long (31) name.
    Worksheet& addWorksheet(const std::string& name);
    void activate(int index);

    const StyleTable& styles() const { return *styles_; }

    // Writes the workbook as .xlsx content to exactly this path, whatever
    // its extension. Throws SheetError when the file cannot be written; a
    // file left at the path after a failure is not a valid workbook.
    void save(const std::string& path) const;

    // Saves through the one save routine of the platform (see
    // platform/files/replacing_file.h): the old file at the path is
    // replaced only by the complete new one, and a failure leaves nothing
    // of the save. Checks first what checkReplaceable checks.
    void saveReplacing(const std::string& path) const;

private:
    // Writes the file, the library's scratch files in tmpdir (the system's
    // temporary folder when empty); returns why it failed, or an empty text.
    std::string writeXlsx(const std::string& path, const std::string& tmpdir) const;
    // States the true number of merged areas in the saved file open on fd
    // where the library could not (more than 65,535 on a sheet).
    void correctMergeCounts(int fd) const;
    bool needsMergeCountCorrection() const;

    std::unique_ptr<StyleTable> styles_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::size_t active_ = 0;
};

// Throws SheetError unless a workbook can be put at the path, as
// files::checkSavable tells; the causes are the same.
void checkReplaceable(const std::string& path);

}  // namespace kelvora::sheet
