// Codes an older program wrote in Big5 read alike (U+FFFD for each byte that
// is not UTF-8) but stay the codes they are: each work order, customer and
// product keeps its own amounts, groups and vendors; and a long work-order
// number prints whole.
#include "report_layouts_fixture.h"
#include "reports/brief_cost_list/brief_cost_list.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "support/failing_category_source.h"
#include "support/pdf_reading.h"

#include <functional>
#include <memory>
#include <optional>

namespace kelvora::reports::layouts {
namespace {

// W + Big5 A4 FD and W + Big5 A5 FD, customers A4 FD and A5 FD: as they read.
const char* const kReadAlike = "W\xEF\xBF\xBD\xEF\xBF\xBD";
const char* const kCustomerReadAlike = "\xEF\xBF\xBD\xEF\xBF\xBD";

class StoredCodesTest : public LayoutFixture {
protected:
    // Stores the work order and its payables, then gives both the number
    // `po` and the customer `customer` as bytes (SQL blob literals).
    void storeApart(const std::string& placeholder, const std::string& po, const std::string& customer)
    {
        db.exec("update PWORK set PO = cast(" + po + " as text), CUST = cast(" + customer + " as text) "
                "where PO = '" + placeholder + "';"
                "update VENDERAC set PO = cast(" + po + " as text) where PO = '" + placeholder + "';");
    }
};

TEST_F(StoredCodesTest, WorkOrdersAndCustomersStoredApartKeepTheirOwnCategoryAmounts)
{
    db.exec("insert into CUST (ID, SNAME) values (cast(x'A4FD' as text), 'Ay'), (cast(x'A5FD' as text), 'Bee')");
    order({.po = "WX", .cust = "CX", .cost = "0"});
    payable("WX", "印 前", "20");
    payable("WX", "燙 金", "400");
    order({.po = "WY", .cust = "CY", .cost = "0"});
    payable("WY", "印 前", "30");
    storeApart("WX", "'W' || x'A4FD'", "x'A4FD'");
    storeApart("WY", "'W' || x'A5FD'", "x'A5FD'");

    using Make = std::function<std::unique_ptr<report::Report>()>;
    struct Case {
        const char* layout;
        std::function<void(query::ScreenState&)> set;
        Make make;
        const char* keyBox;
        const char* shownKey;
    };
    const Case cases[] = {
        {"rptKelvora3", [](auto& s) { s.reportChoice = query::choice::CostList2; s.noCostPrice = true; },
         makeRptKelvora3, "txtPO", kReadAlike},
        {"rptKelvora3_1", [](auto& s) { s.reportChoice = query::choice::CostList2; }, makeRptKelvora3_1, "txtPO",
         kReadAlike},
        {"rptKelvora6", [](auto& s) { s.reportChoice = query::choice::Summary; s.splitByCategory = true; },
         makeRptKelvora6, "txtCUST", kCustomerReadAlike},
    };
    for (const bool rowByRow : {false, true}) {
        // Read at once, or row by row after the run's read failed.
        std::optional<test::ScopedFailingCategoryReads> failing;
        if (rowByRow) failing.emplace(std::set<std::string>{});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.layout) + (rowByRow ? " row by row" : ""));
            screen.s = query::ScreenState{};
            c.set(screen.s);
            run(c.layout, c.make);
            EXPECT_EQ(all(c.keyBox), std::string(c.shownKey) + "|" + c.shownKey);
            // The cost repair found each work order by its stored number.
            EXPECT_EQ(all("txtSUM"), "420|30");
            EXPECT_EQ(all("txt印前"), "20|30");
            EXPECT_EQ(all("txt燙金"), "400|");
            EXPECT_EQ(all("txt印前_S"), "50");
            EXPECT_EQ(all("txt燙金_S"), "400");
        }
    }
}

TEST_F(StoredCodesTest, ProductCodesThatReadAlikeAreTwoProducts)
{
    screen.s.reportChoice = query::choice::SameProduct;
    order({.po = "W1", .amt1 = "100", .code = "PA"});
    order({.po = "W2", .amt1 = "100", .code = "PA"});
    order({.po = "W3", .amt1 = "300", .code = "PB"});
    order({.po = "W4", .amt1 = "300", .code = "PB"});
    db.exec("update PWORK set AMT = AMT1;"
            "update PWORK set CODE = cast(x'A643' as text) where CODE = 'PA';"
            "update PWORK set CODE = cast(x'B243' as text) where CODE = 'PB';");
    run("rptKelvora12", makeRptKelvora12);
    EXPECT_EQ(all("txtPO"), "W1|W2|W3|W4");
    EXPECT_EQ(all("txtCODE"), "\xEF\xBF\xBD" "C|\xEF\xBF\xBD" "C");
    EXPECT_EQ(all("Field7"), "2|2");
    EXPECT_EQ(all("txtPRICE1"), "100|300");
}

// Each criterion that matches a pattern, given the stored bytes of one of
// two values that read alike (Big5 B4 FA B8 D5 and B4 FA B8 D6), selects
// the work order of that value alone.
TEST_F(StoredCodesTest, EachCriterionGivenStoredBytesSelectsItsOwnWorkOrderOnly)
{
    const std::string first = "\xB4\xFA\xB8\xD5";
    const std::string second = "\xB4\xFA\xB8\xD6";
    struct Case {
        const char* column;
        std::string query::ScreenState::*box;
    };
    const Case cases[] = {
        {"CUST", &query::ScreenState::customer}, {"EMPNO", &query::ScreenState::salesperson},
        {"[DESC]", &query::ScreenState::item},   {"CUSTNO", &query::ScreenState::item},
        {"KIND", &query::ScreenState::kind},     {"發票號碼", &query::ScreenState::invoice},
    };
    order({.po = "WA"});
    order({.po = "WB"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        db.exec(std::string("update PWORK set ") + c.column + " = cast(x'B4FAB8D5' as text) where PO = 'WA';"
                "update PWORK set " + c.column + " = cast(x'B4FAB8D6' as text) where PO = 'WB';");
        for (const auto& [value, po] : {std::pair{first, "WA"}, std::pair{second, "WB"}}) {
            screen.s = query::ScreenState{};
            screen.s.reportChoice = query::choice::Brief;
            screen.s.*c.box = value;
            run("rptKelvora11", makeRptKelvora11);
            EXPECT_EQ(all("txtPO"), po);
        }
        // Also as part of the name: "%" around the bytes.
        screen.s.*c.box = "\xFA\xB8\xD6";
        run("rptKelvora11", makeRptKelvora11);
        EXPECT_EQ(all("txtPO"), "WB");
        db.exec("update PWORK set CUST = 'C1', EMPNO = 'S1', [DESC] = 'Card', CUSTNO = '', KIND = '一般', 發票號碼 = ''");
    }
}

// A work-order number of 14 characters is printed whole, condensed into its
// box, where a name that long is cut.
TEST_F(StoredCodesTest, ALongWorkOrderNumberPrintsWhole)
{
    const std::string po = "W1151200010001";
    order({.po = po, .code = "P1"});
    order({.po = "W1151200010002", .code = "P1"});
    struct Case {
        const char* layout;
        std::function<void(query::ScreenState&)> set;
        std::function<std::unique_ptr<report::Report>()> make;
    };
    const Case cases[] = {
        {"rptKelvora12", [](auto& s) { s.reportChoice = query::choice::SameProduct; }, makeRptKelvora12},
        {"rptKelvora3", [](auto& s) { s.reportChoice = query::choice::CostList2; s.noCostPrice = true; },
         makeRptKelvora3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        screen.s = query::ScreenState{};
        c.set(screen.s);
        run(c.layout, c.make);
        const std::string file = std::string(c.layout) + "_long_number.pdf";
        writePdf(file.c_str());
        const QString words = test::pdfPageText(QString::fromUtf8(KELVORA_BINARY_DIR "/") + q(file.c_str()), 1);
        EXPECT_TRUE(words.contains(q(po.c_str()))) << words.toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("W115120001\u2026"))) << words.toStdString();
    }
}

}  // namespace
}  // namespace kelvora::reports::layouts
