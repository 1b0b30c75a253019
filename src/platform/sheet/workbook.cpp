/*
 * Builds a workbook as a list of worksheets over one shared style table: the constructor makes the
 * first sheet, addWorksheet appends a checked, uniquely named one, and activate picks the active
 * sheet by index.
 */
#include "platform/sheet/workbook.h"

#include "platform/sheet/sheet_error.h"

namespace kelvora::sheet {

// styles_ is declared before sheets_, so the table exists when the first sheet is given *styles_.
Workbook::Workbook() : styles_(std::make_unique<StyleTable>()) {
    sheets_.push_back(std::make_unique<Worksheet>(*styles_, "Sheet1"));
}

Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Worksheet& Workbook::addWorksheet(const std::string& name) {
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
        throw SheetError("\"" + name + "\" is not a valid worksheet name");
    // Names are compared exactly, so "sheet1" may stand beside "Sheet1".
    for (const auto& s : sheets_)
        if (s->name() == name) throw SheetError("the workbook already has a worksheet \"" + name + "\"");
    sheets_.push_back(std::make_unique<Worksheet>(*styles_, name));
    return *sheets_.back();
}

void Workbook::activate(int index) {
    // The message counts from one: index 3 in a two-sheet workbook reports "no worksheet 4".
    if (index < 0 || index >= worksheetCount())
        throw SheetError("the workbook has no worksheet " + std::to_string(index + 1));
    active_ = static_cast<std::size_t>(index);
}

}  // namespace kelvora::sheet
