// A work order that an older program wrote in Big5 (its product name, its
// customer's short name) is exported by every table with U+FFFD for each
// byte that is not UTF-8, read back from the saved workbook.
#include "excel/export_criteria.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "excel/table_three.h"
#include "excel/table_three_one.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "support/temp_database.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace kelvora::excel {
namespace {

// Big5 印刷 (A6 4C A8 EA) and 甲 (A5 D2) followed by "Co", as they read.
const QString kDesc = QStringLiteral("\uFFFDL\uFFFD\uFFFD");
const QString kShortName = QStringLiteral("\uFFFD\uFFFDCo");

// Runs one table's export over `db` into `fileName` in its folder, expects
// it written, and reads the saved cells back.
QJsonObject exportedCells(const kelvora::test::TempDatabase& db, const ui::ScopedRecordedMessages& messages,
                          int choice, const std::function<ExportOutcome(ExportState&)>& run, const std::string& fileName)
{
    test::resetForExport(choice, "宏遠印刷");
    startup::shared().ConnectionString = db.connectionString();
    ExportState state;
    state.ExcelFilePath = (std::filesystem::path(db.folder()) / fileName).string();
    const std::size_t before = messages.messages.size();
    EXPECT_EQ(run(state), ExportOutcome::Written);
    EXPECT_EQ(messages.messages.size(), before + 1);
    if (messages.messages.size() == before + 1) {
        EXPECT_EQ(messages.messages.back().title, QStringLiteral("轉Excel成功"))
            << messages.messages.back().text.toStdString();
    }
    return test::readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
}

TEST(Big5Text, EveryTableExportsTheReplacementCharacters)
{
    kelvora::test::TempDatabase db;
    db.exec("insert into CUST (ID, SNAME) values ('C1', cast(x'A5D2' || 'Co' as text));"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) values "
            "('W0001', '一般', '1131201', 'C1', '', 'E1', cast(x'A64CA8EA' as text), 'P1', 10, 100, 60, '');"
            "insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values "
            "('W0001', '印 刷', 'V1', '甲廠', 60, '');");
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};

    struct Case {
        const char* table;
        int choice;
        std::function<ExportOutcome(ExportState&)> run;
    };
    const Case cases[] = {
        {"表二", query::choice::CostList1, ExportTable2},
        {"表三", query::choice::CostList2, ExportTable3},
        {"表三之一", query::choice::CostList2, ExportTable3_1},
        {"表五", query::choice::Brief, ExportTable5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        bool desc = false, shortName = false;
        const QJsonObject cells = exportedCells(db, messages, c.choice, c.run, std::string(c.table) + ".xlsx");
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject cell = it.value().toObject();
            const QString value = cell.value(QStringLiteral("value")).toString();
            if (value == kDesc) desc = true;
            if (value == kShortName) shortName = true;
            if (value == kDesc || value == kShortName) {
                EXPECT_EQ(cell.value(QStringLiteral("type")).toString(), QStringLiteral("s")) << it.key().toStdString();
            }
        }
        EXPECT_TRUE(desc);
        EXPECT_TRUE(shortName);
    }
}

// Two work orders whose numbers differ only in their Big5 bytes (both read
// "W" and two U+FFFD), of two customers who read alike too: each keeps its
// own category amounts and its own vendors, and the footers add them up.
TEST(Big5Text, CodesStoredApartKeepTheirOwnAmountsAndVendors)
{
    kelvora::test::TempDatabase db;
    db.exec("insert into CUST (ID, SNAME) values (cast(x'A4FD' as text), 'Ay'), (cast(x'A5FD' as text), 'Bee');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) values "
            "(cast('W' || x'A4FD' as text), '一般', '1131201', cast(x'A4FD' as text), '', 'E1', 'Card', 'P1', 1, "
            "1000, 0, ''),"
            "(cast('W' || x'A5FD' as text), '一般', '1131201', cast(x'A5FD' as text), '', 'E1', 'Card', 'P1', 1, "
            "1000, 0, '');"
            "insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values "
            "(cast('W' || x'A4FD' as text), '印 前', 'V1', 'Ven1', 20, ''),"
            "(cast('W' || x'A4FD' as text), '燙 金', 'V2', 'Ven2', 400, ''),"
            "(cast('W' || x'A5FD' as text), '印 前', 'V4', 'Ven4', 30, '');");
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    const QString shownPo = QStringLiteral("W\uFFFD\uFFFD");

    struct Case {
        const char* table;
        int choice;
        std::function<ExportOutcome(ExportState&)> run;
        bool categories;
    };
    const Case cases[] = {
        {"表二", query::choice::CostList1, ExportTable2, false},
        {"表三", query::choice::CostList2, ExportTable3, true},
        {"表三之一", query::choice::CostList2, ExportTable3_1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QJsonObject cells = exportedCells(db, messages, c.choice, c.run, std::string(c.table) + "-codes.xlsx");
        auto value = [&](const QString& address) { return cells.value(address).toObject().value(QStringLiteral("value")); };
        std::map<QString, int> seen;   // texts and where the footer of category amounts is
        int footerRow = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString text = it.value().toObject().value(QStringLiteral("value")).toString();
            ++seen[text];
            if (text == QStringLiteral("加工合計：")) footerRow = it.key().mid(1).toInt();
        }
        EXPECT_EQ(seen[shownPo], 2);
        if (!c.categories) {
            // Each work order lists its own vendors, once.
            for (const char* vendor : {"Ven1", "Ven2", "Ven4"}) EXPECT_EQ(seen[QString::fromUtf8(vendor)], 1) << vendor;
            continue;
        }
        // 印前 (column H) and 燙金 (S) of each work order, top to bottom, then
        // the footer's totals.
        ASSERT_GT(footerRow, 0);
        auto amounts = [&](const char* column) {
            std::map<int, double> byRow;
            for (auto it = cells.begin(); it != cells.end(); ++it)
                if (it.key().startsWith(QLatin1String(column)) && it.value().toObject().value(QStringLiteral("type")) == QStringLiteral("n"))
                    byRow[it.key().mid(1).toInt()] = it.value().toObject().value(QStringLiteral("value")).toDouble();
            std::vector<double> out;
            for (const auto& [row, amount] : byRow) out.push_back(amount);
            return out;
        };
        EXPECT_EQ(amounts("H"), (std::vector<double>{20, 30, 50}));
        EXPECT_EQ(amounts("S"), (std::vector<double>{400, 400}));
        EXPECT_EQ(value(QStringLiteral("H%1").arg(footerRow)).toDouble(), 50);
    }
}

}  // namespace
}  // namespace kelvora::excel
