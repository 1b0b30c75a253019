#pragma once
// The state the export dialog keeps for its table exports. Every table
// export sets the items it uses when its run begins, so nothing carries
// over from one run to the next; the dialog sets ExcelFilePath before each
// run. Rows and counters are plain ints (the sheet's own limits are checked
// where rows are computed, see logical_pages.h).
#include <array>
#include <string>

namespace kelvora::excel {

struct ExportState {
    // The workbook path of the run: the dialog's path box, trimmed; the run
    // makes a relative one absolute from the Excel folder.
    std::string ExcelFilePath;

    // Sheet rows of the current page's header rows (tables two, three and
    // three-one use 0 to 2, table five 0 to 4), and the texts "A<row>:<last
    // column><row>" and "A<row>" every header write rebuilds from them.
    std::array<int, 5> HeaderRows{};
    std::array<std::string, 5> HeaderRanges{};
    std::array<std::string, 5> HeaderCells{};

    // The two total rows of tables two, three and three-one; the one total
    // row of table five.
    std::array<int, 2> FooterRows{};
    int TotalRow = 0;

    // The page number printed in the header (raised by every header write)
    // and the number of work orders written (printed in the total row).
    int PageNo = 0;
    int ExportedCount = 0;

    double TotalQty = 0;
    double TotalAmount = 0;
    double TotalCost = 0;
    double TotalProfit = 0;
    // One sum per cost category (tables three and three-one).
    std::array<double, 14> CategoryTotals{};

    // Table two: the salesperson name of the group or page being written.
    std::string GroupEmpName;
};

}  // namespace kelvora::excel
