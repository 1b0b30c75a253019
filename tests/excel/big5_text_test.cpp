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

namespace kelvora::excel {
namespace {

// Big5 印刷 (A6 4C A8 EA) and 甲 (A5 D2) followed by "Co", as they read.
const QString kDesc = QStringLiteral("\uFFFDL\uFFFD\uFFFD");
const QString kShortName = QStringLiteral("\uFFFD\uFFFDCo");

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
        test::resetForExport(c.choice, "宏遠印刷");
        startup::shared().ConnectionString = db.connectionString();
        messages.messages.clear();
        ExportState state;
        state.ExcelFilePath = (std::filesystem::path(db.folder()) / (std::string(c.table) + ".xlsx")).string();
        EXPECT_EQ(c.run(state), ExportOutcome::Written);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("轉Excel成功")) << messages.messages[0].text.toStdString();

        bool desc = false, shortName = false;
        const QJsonObject cells = test::readWorkbook(state.ExcelFilePath).value(QStringLiteral("cells")).toObject();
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

}  // namespace
}  // namespace kelvora::excel
