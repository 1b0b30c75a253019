// Every cost report layout printed with long names in every text field,
// read back from a PDF word by word: each word inside its box, and the
// words of two neighbouring boxes, on every line (the second line of a
// wrapped name too), never closer than the gap between neighbours.
#include "platform/report/page_painter.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/customer_summary_by_profit/customer_summary_by_profit.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "report_layouts_fixture.h"
#include "support/printed_words.h"

#include <QTemporaryDir>

#include <functional>

namespace kelvora::reports::layouts {
namespace {

// Long names for the company, customers and salespeople, numbers at the widest sizes, and long
// texts push every text field to its limits. Six work orders each get three payables.
class PrintedLayouts : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        db.exec("update COMPANY set COMPANY = '宏景彩色印刷股份有限公司台北總廠暨桃園分廠';"
                "update CUST set SNAME = '日月光化妝品股份有限公司台北分公司' where ID = 'C1';"
                "update CUST set SNAME = '益生食品股份有限公司' where ID = 'C2';"
                "update CUST set SNAME = '台灣聯合紙器工業股份有限公司' where ID = 'C3';"
                "update EMPLOYEE set NAME = '歐陽志明德華' where ID = 'S1';"
                "update EMPLOYEE set NAME = '司馬長風' where ID = 'S2';");
        const char* customers[] = {"C1", "C2", "C3"};
        // The index picks the customer with i % 3 and the salesperson with i % 2. For example, i =
        // 0 gives C1 and S1, and i = 5 gives C3 and S2, so each salesperson gets three orders.
        for (int i = 0; i < 6; ++i) {
            const std::string po = "W11306000" + std::to_string(i + 1);
            order({.po = po, .cust = customers[i % 3], .empNo = i % 2 ? "S2" : "S1", .amt1 = "123456789",
                   .cost = "98765432", .qty = "1234567", .code = "P1234567890123",
                   .desc = "精裝彩色型錄封面燙金加工內頁說明書附光碟盒與手提袋", .kind = "急件單",
                   .amt = "123456789", .price = "12345.678", .closed = "1130105"});
            payable(po, "印 刷", "1234567", "V1", "永豐餘紙業行股份有限公司");
            // A negative sum puts a minus sign into the width of the amount as well.
            payable(po, "裝 訂", "-7654321", "V2", "台灣聯合紙");
            payable(po, "加 工", "345678", "V3", "六個字的廠商");
        }
        // There is no where clause, so every work order gets the invoice number and the long
        // remark.
        db.exec("update PWORK set 發票號碼 = 'AB12345678', "
                "REM = '客戶指定交貨前先電話聯絡倉庫陳先生，封面二百五十磅銅西卡雙面上光，內頁雪銅紙四色印刷，騎馬釘裝訂'");
        // This prints the remarks, so the long REM text is laid out and checked too.
        screen.s.printRemarks = true;
    }
};

TEST_F(PrintedLayouts, EveryWordLiesInItsBoxAndNeighboursKeepTheGap)
{
    struct Case {
        const char* layout;
        int choice;
        bool bySalesperson, noCostPrice, splitByCategory;
        std::function<std::unique_ptr<report::Report>()> make;
    };
    const Case cases[] = {
        {"rptKelvora", query::choice::CostList1, true, false, false, makeRptKelvora},
        {"rptKelvora2", query::choice::CostList1, false, false, false, makeRptKelvora2},
        {"rptKelvora3", query::choice::CostList2, false, true, false, makeRptKelvora3},
        {"rptKelvora3_1", query::choice::CostList2, false, false, false, makeRptKelvora3_1},
        {"rptKelvora6", query::choice::Summary, false, false, true, makeRptKelvora6},
        {"rptKelvora13", query::choice::Summary, false, false, false, makeRptKelvora13},
        {"rptKelvora11", query::choice::Brief, false, false, false, makeRptKelvora11},
        {"rptKelvora12", query::choice::SameProduct, false, false, false, makeRptKelvora12},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        screen.s.reportChoice = c.choice;
        screen.s.pageBySalesperson = c.bySalesperson;
        screen.s.noCostPrice = c.noCostPrice;
        screen.s.splitByCategory = c.splitByCategory;
        // run() registers only this layout, fails the test on any message box, and returns the
        // laid-out page model.
        const report::PageModel& model = run(c.layout, c.make);
        const QString path = dir.filePath(QString::fromUtf8(c.layout) + ".pdf");
        report::writePdf(model, path);
        ASSERT_GT(model.pageCount(), 0);
        int wrapped = 0;
        for (int i = 0; i < model.pageCount(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            const report::Page& page = model.page(i);
            // PDF pages are numbered from 1. Each word read back is matched to the page's text
            // item whose box it belongs to.
            const auto words = test::placeWords(page, test::pdfPageWords(path, i + 1));
            // More than 20 words must be read, so a page read back empty cannot pass the fault
            // checks by having nothing to check.
            EXPECT_GT(words.size(), 20u);
            for (const std::string& fault : test::printFaults(words)) ADD_FAILURE() << fault;
            // The names that wrap show a second line, which the gap holds for too.
            for (const report::TextItem& t : page.texts) {
                // These are the highest and lowest word tops of one text item. An item with no
                // placed words keeps the starting values, so last - first is negative and the item
                // is not counted.
                double first = 1e9, last = -1e9;
                for (const test::PlacedWord& w : words)
                    if (w.item == &t) first = std::min(first, w.top), last = std::max(last, w.top);
                // An item whose words spread more than 100 apart from top to bottom counts as
                // wrapped onto a second line.
                if (last - first > 100) ++wrapped;
            }
        }
        // The cost lists with vendors and the brief list wrap their names.
        const std::string layout = c.layout;
        // Only these three layouts must wrap at least one name. The others are checked just for
        // the word faults.
        if (layout == "rptKelvora" || layout == "rptKelvora2" || layout == "rptKelvora11") {
            EXPECT_GT(wrapped, 0);
        }
    }
}

}  // namespace
}  // namespace kelvora::reports::layouts
