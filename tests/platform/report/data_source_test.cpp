// A report reading its rows through the database layer.
#include "platform/report/report.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;

TEST(ReportDataSource, StatementAndParametersGiveTheRows)
{
    // Four rows, three of them under PO P1; the doubled quote in 'x''y' stores the text x'y, which
    // must come back unescaped.
    auto db = test::TempDatabase::withSchema(
        "create table VENDERAC (PO text, VENDER text, [SUM] real);"
        "insert into VENDERAC values ('P1', 'V2', 20), ('P1', 'V1', 10), ('P2', 'V9', 5), ('P1', 'x''y', 1);");
    Report r("srpt");
    r.onInitialize = [&] {
        // The report sets its data source during its own initialization, and P1 is bound to the ?
        // parameter. Ordered by VENDER, the P1 rows give V1, V2, x'y, since upper-case V sorts
        // before lower-case x.
        r.setDataSource(db.connectionString(), "select * from VENDERAC where PO = ? order by VENDER", {"P1"});
    };
    r.detail().setHeight(300);
    // The field is written as vender while the column is VENDER; the expected texts show that the
    // name still finds the column.
    r.detail().addTextBox("txtVENDER", {0, 0, 1000, 300}, "vender");
    r.detail().addTextBox("txtSUM", {1000, 0, 1000, 300}, "SUM").setFormat("#,##0");
    const PageModel& m = r.run();
    EXPECT_EQ(m.texts(u"txtVENDER"), (QStringList{"V1", "V2", "x'y"}));
    EXPECT_EQ(m.texts(u"txtSUM"), (QStringList{"10", "20", "1"}));
}

TEST(ReportDataSource, AFailingStatementAbortsTheRunWithoutThePassword)
{
    auto db = test::TempDatabase::withSchema("create table T (a text);");
    Report r;
    r.onInitialize = [&] { r.setDataSource(db.connectionString(), "select * from MISSING"); };
    try {
        r.run();
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("MISSING"), std::string::npos) << e.what();
        // The error names the missing table, yet its text holds nothing of the database password.
        EXPECT_EQ(std::string(e.what()).find(test::TempDatabase::password()), std::string::npos);
    }
}
