#pragma once
// What the output run reads of the main window: the texts of its boxes and
// the state of its check boxes and options, as the user left them (not
// trimmed), and the few things the run does to the window.
#include "query/query_criteria.h"

#include <string>

class QWidget;

namespace kelvora::query {

struct ScreenState {
    int reportChoice = choice::CostList1;  // sopt查詢條件

    std::string customer;       // txt客戶代號 (a picked name as stored, see picked_name.h)
    std::string salesperson;    // txt業務員 (the same)
    std::string item;           // txt品名
    std::string invoice;        // txt發票號碼
    std::string codeFrom;       // txt產品編號(0)
    std::string codeTo;         // txt產品編號(1)
    std::string profitFrom;     // txt百分比(0)
    std::string profitTo;       // txt百分比(1)
    std::string poFrom;         // txt單號_起
    std::string poTo;           // txt單號_末
    std::string kind;           // cbo種類 (its text)
    std::string dateFrom;       // txt日期_起
    std::string dateTo;         // txt日期_末
    std::string yearFrom;       // txt年度_起
    std::string yearTo;         // txt年度_末

    bool closingDate = false;         // opt選擇(0) 結案日 selected
    bool workOrderDate = true;        // opt選擇(1) 工單日 selected
    bool profitAsAmount = false;      // chk毛利金額
    bool onlyCompleted = false;       // chk只印已完工
    bool noCompanyName = false;       // chk不印公司名稱
    bool printRemarks = false;        // chk印備註
    bool noInvoice = false;           // chk不印發票
    bool pageBySalesperson = false;   // chk依業務跳頁
    bool noCostPrice = false;         // chk不印成本單價 (choice 2: rptKelvora3 when ticked)
    bool splitByCategory = false;     // chk印分項成本 (choice 3: rptKelvora6 when ticked)
};

// The main window as the output run sees it.
class QueryScreen {
public:
    virtual ~QueryScreen() = default;
    // The window's present state.
    virtual ScreenState state() const = 0;
    // Rewrites both year boxes with the format "000", as leaving them does.
    virtual void formatYearBoxes() = 0;
    // Puts the focus on txt年度_起 (after "「年度」不可為空白!").
    virtual void focusYearFrom() = 0;
    // The parent of the modal windows the run opens.
    virtual QWidget* dialogParent() = 0;
};

}  // namespace kelvora::query
