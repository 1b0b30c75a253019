#pragma once
// The shared query criteria and print switches: one long-lived record that
// every output run writes from the main window just before its output, and
// that the run's check, the work-table refills, every report, the turnover
// summary and the Excel export read afterwards. A run writes only the values
// its report choice uses; the others keep the value of an earlier run.
//
// Also the exchange values of the two dialogs and the two pickers.
//
// Texts are UTF-8 std::string, like every text that reaches SQL. All
// criteria texts are stored trimmed of ASCII blanks. Numbers are plain ints
// with the codes given on each field (the stored codes matter: reports and
// exports test them, e.g. OnlyCompleted == 2).
#include <array>
#include <string>

namespace kelvora::query {

// The selected option of the main window's report choice (sopt查詢條件).
namespace choice {
inline constexpr int Turnover = 0;     // 年度成本分析
inline constexpr int CostList1 = 1;    // 成本分析1
inline constexpr int CostList2 = 2;    // 成本分析2
inline constexpr int Summary = 3;      // 成本分析總表
inline constexpr int Brief = 4;        // 成本分析簡表
inline constexpr int SameProduct = 5;  // 相同品名成本
}  // namespace choice

// What the output button asked for.
enum class Output { Print, Preview, Excel };
// The system's own text of an output mode: "列印", "預覽列印", "轉Excel".
const char* outputModeText(Output mode);

inline constexpr const char* TenZ = "zzzzzzzzzz";            // default PoTo
inline constexpr const char* FifteenZ = "zzzzzzzzzzzzzzz";   // default CodeTo

struct QueryCriteria {
    std::string CustomerFilter;     // CUST or SNAME fragment; borrowed by the range dialog
    std::string SalespersonFilter;  // EMPNO or NAME fragment; borrowed by the range dialog
    std::string ItemFilter;         // [DESC] or CUSTNO fragment
    std::string PoFrom;             // lower work-order number, may be empty
    std::string PoTo;               // upper work-order number, ten "z" when its box is empty
    std::string KindFilter;         // KIND fragment; empty matches every non-null kind
    std::string RangeFrom;          // 3-digit ROC year (choice 0) or 7-digit ROC date
    std::string RangeTo;            // "999" (choice 0) or "9999999" when its box is empty
    std::string ProfitFrom;         // gross-profit bounds as typed (trimmed)
    std::string ProfitTo;
    std::string CodeFrom;           // empty: no product-code condition
    std::string CodeTo;             // fifteen "z" when its box is empty
    std::string InvoiceFilter;      // empty: no invoice condition

    int ProfitAsAmount = 0;    // 1: profit bounds are the amount 利潤, 0: a percentage
    int YearDateOption = 0;    // choice 0 only: 1 work-order date, 2 closing date
    int DateRangeOption = 0;   // choices 1-5 only: 1 closing date, 2 work-order date
    int OnlyCompleted = 0;     // choices 1, 2, 4, 5: 2 only completed, else 1

    bool PrintCompanyName = false;  // false when 不印公司名 is ticked
    bool PrintRemarks = false;      // true when 印備註 is ticked
    bool PrintInvoice = false;      // false when 不印發票 is ticked
    int PageBySalesperson = 0;      // 2 when 依業務跳頁 is ticked, else 1

    // The main window writes this every time its report choice changes, so it
    // always equals the window's selection (the export dialog reads it while
    // the window is blocked behind it and cannot change).
    int ReportChoice = choice::CostList1;
    Output OutputMode = Output::Preview;   // set by the output button before the run
};

// Exchange of the work-order range and gross-profit dialogs and of the two
// pickers with the main window. The range dialog carries its two bounds in
// QueryCriteria::CustomerFilter (lower) and SalespersonFilter (upper).
struct DialogExchange {
    static constexpr int PickerColumns = 41;

    std::string PickerFilter;   // the caller's box, trimmed, used at the picker's first activation
    bool PickerOwnOnly = false; // the customer picker lists only the user's own customers
    // The chosen grid row: element i is the text of grid column i. Emptied at
    // every picker load, so element 0 is empty when nothing was chosen.
    std::array<std::string, PickerColumns> PickerRow{};
    // The same row as the database stored it: a text an older program wrote
    // in Big5 keeps its bytes here, where PickerRow shows it with U+FFFD.
    std::array<std::string, PickerColumns> PickerStoredRow{};

    bool DialogOK = false;      // false at each dialog load, true on its OK button
    int DialogProfitAmount = 0; // the 毛利金額 check box, 0 or 1, into and out of frm毛利

    void clearPickerRow()
    {
        PickerRow.fill(std::string());
        PickerStoredRow.fill(std::string());
    }
};

// The one record of the program and the one exchange.
QueryCriteria& criteria();
DialogExchange& exchange();
// Tests start from the initial values.
void resetCriteria();

}  // namespace kelvora::query
