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

    // Where the writer keeps its scratch files while saving; empty (the
    // default) uses the system's temporary folder.
    void setScratchFolder(std::string folder) { scratchFolder_ = std::move(folder); }
    const std::string& scratchFolder() const { return scratchFolder_; }

    // Writes the workbook as .xlsx content to exactly this path, whatever
    // its extension. Throws SheetError when the file cannot be written; a
    // file left at the path after a failure is not a valid workbook.
    void save(const std::string& path) const;

    // Writes to a new file in the same folder and renames it over the path
    // only once it is complete: on failure the old file at the path is left
    // as it was and the new one is removed. Checks first what
    // checkReplaceable checks.
    void saveReplacing(const std::string& path) const;

private:
    // Writes the file; returns why it failed, or an empty text.
    std::string writeXlsx(const std::string& path) const;

    std::unique_ptr<StyleTable> styles_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::size_t active_ = 0;
    std::string scratchFolder_;
};

// Throws SheetError unless a workbook can be put at the path: its folder
// exists and can be written, and a file already there is a writable
// regular file (a read-only or otherwise locked file is not replaced).
void checkReplaceable(const std::string& path);

}  // namespace kelvora::sheet
