// The generator's database: it satisfies the views and carries what the
// program's default criteria and sign-on need.
#include "sample_database.h"
#include "test_sqlite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelvora::datatest {
namespace {

using kelvora::sample::SampleOptions;
using kelvora::sample::writeSampleDatabase;

// These are shared by the suite and the generator tests. The excel folder is what SYSLOAD is
// expected to return further down.
SampleOptions optionsFor(const std::string& path)
{
    SampleOptions options;
    options.outPath = path;
    options.today = {2026, 3, 1};  // the first of a month: this month holds a single day
    options.seed = 7;
    options.orders = 400;
    options.host = "PC01";
    options.user = "mary";
    options.excelFolder = "/home/mary/";
    options.dataDir = KELVORA_DATA_DIR;
    return options;
}

// The database is written once in SetUpTestSuite and shared by every test of this suite, so these
// tests only read it. The SampleGenerator tests write their own files.
class SampleDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder("kelvora-sample-test");
        writeSampleDatabase(optionsFor(folder_->file("TOLM.mdb")));
        db_ = new TestDb(folder_->file("TOLM.mdb"));
    }
    static void TearDownTestSuite()
    {
        // db_ is deleted before folder_, the reverse of their creation.
        delete db_;
        delete folder_;
    }
    static TempFolder* folder_;
    static TestDb* db_;
};

TempFolder* SampleDatabaseTest::folder_ = nullptr;
TestDb* SampleDatabaseTest::db_ = nullptr;

TEST_F(SampleDatabaseTest, EveryWorkOrderAppearsExactlyOnceInKelvora)
{
    TestDb& db = *db_;
    const long long orders = db.number("select count(*) from PWORK");
    EXPECT_EQ(orders, 400);
    // Kelvora must match PWORK one to one: the same count, and each PO appears exactly once, so
    // nothing is dropped or duplicated.
    EXPECT_EQ(db.number("select count(*) from Kelvora"), orders);
    EXPECT_EQ(db.number("select count(*) from PWORK w where (select count(*) from Kelvora k where k.PO = w.PO) <> 1"),
              0);

    // Work orders without a customer or a salesperson are there and are kept.
    struct Case {
        const char* what;
        const char* condition;
    };
    // These are four ways an order can lack a customer or salesperson. Each must occur in PWORK
    // and reach Kelvora with the same count.
    const Case cases[] = {
        {"customer left null", "CUST is null"},
        {"no customer", "CUST = ''"},
        {"salesperson left null", "EMPNO is null"},
        {"no salesperson", "EMPNO = ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long inTable = db.number(std::string("select count(*) from PWORK where ") + c.condition);
        EXPECT_GT(inTable, 0);
        EXPECT_EQ(db.number(std::string("select count(*) from Kelvora where ") + c.condition), inTable);
    }
    // A name is present exactly when its code is set: no customer means no SNAME, and a set
    // customer or salesperson code always has a name.
    EXPECT_EQ(db.number("select count(*) from Kelvora where (CUST is null or CUST = '') and SNAME is not null"), 0);
    EXPECT_EQ(db.number("select count(*) from Kelvora where CUST <> '' and SNAME is null"), 0);
    EXPECT_EQ(db.number("select count(*) from Kelvora where EMPNO <> '' and NAME is null"), 0);
}

TEST_F(SampleDatabaseTest, MarginsFollowSalesAndCostAndAreZeroOnAZeroBase)
{
    TestDb& db = *db_;
    // Profit is sales minus cost within 1e-6, and zero sales and zero cost both occur.
    EXPECT_EQ(db.number("select count(*) from Kelvora where abs(利潤 - (AMT1 - [SUM])) > 1e-6"), 0);
    EXPECT_GT(db.number("select count(*) from Kelvora where AMT1 = 0"), 0);
    EXPECT_GT(db.number("select count(*) from Kelvora where [SUM] = 0"), 0);
    // A margin on a zero base is 0. 毛利百分比 uses AMT1 as its base and 毛利百分比1 uses [SUM].
    EXPECT_EQ(db.number("select count(*) from Kelvora where AMT1 = 0 and 毛利百分比 <> 0"), 0);
    EXPECT_EQ(db.number("select count(*) from Kelvora where [SUM] = 0 and 毛利百分比1 <> 0"), 0);
    // The base is taken as an absolute value: AMT1 = -200 with 利潤 = -50 gives 100 * -50 / 200 =
    // -25.
    EXPECT_EQ(db.number("select count(*) from Kelvora where AMT1 <> 0"
                        " and abs(毛利百分比 - 100.0 * 利潤 / abs(AMT1)) > 1e-9"),
              0);
    EXPECT_EQ(db.number("select count(*) from Kelvora where [SUM] <> 0"
                        " and abs(毛利百分比1 - 100.0 * 利潤 / abs([SUM])) > 1e-9"),
              0);
    // Negative profits occur, so the sign handling is exercised.
    EXPECT_GT(db.number("select count(*) from Kelvora where 利潤 < 0"), 0);
}

TEST_F(SampleDatabaseTest, KeyMatchesWithoutCaseThroughTheView)
{
    TestDb& db = *db_;
    // Offset 17 picks the 18th PO that has a customer. The ASSERT below needs it to contain an
    // uppercase letter so that lowering it changes it.
    const std::string po = db.text("select PO from Kelvora where CUST <> '' order by PO limit 1 offset 17");
    const std::string cust = db.text("select CUST from Kelvora where PO = ?", {po});
    std::string lowerPo = po;
    for (char& c : lowerPo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(lowerPo, po);
    // The lowered key finds the row, which comes back with its stored case.
    EXPECT_EQ(db.text("select PO from Kelvora where PO = ?", {lowerPo}), po);
    EXPECT_EQ(db.number("select count(*) from Kelvora where CUST = lower(?)", {cust}),
              db.number("select count(*) from Kelvora where CUST = ?", {cust}));
    // Kelvora1 finds the same payables for the lowered PO as VENDERAC does for the original.
    EXPECT_EQ(db.number("select count(*) from Kelvora1 where PO = ?", {lowerPo}),
              db.number("select count(*) from VENDERAC where PO = ?", {po}));
}

TEST_F(SampleDatabaseTest, PayablesAddUpAndAFewStoredCostsDiffer)
{
    TestDb& db = *db_;
    EXPECT_EQ(db.number("select count(*) from Kelvora1"), db.number("select count(*) from VENDERAC"));
    // Each Kelvora2 [SUM] equals the sum of its PO's VENDERAC rows.
    EXPECT_EQ(db.number("select count(*) from Kelvora2 k where abs(k.[SUM] -"
                        " (select sum(v.[SUM]) from VENDERAC v where v.PO = k.PO)) > 1e-6"),
              0);
    // Purchase rows, dated and undated payables, and empty-vendor rows with a zero sum must all be
    // present.
    EXPECT_GT(db.number("select count(*) from VENDERAC where KIND = '採 購'"), 0);
    EXPECT_GT(db.number("select count(*) from VENDERAC where PDATE <> ''"), 0);
    EXPECT_GT(db.number("select count(*) from VENDERAC where PDATE = ''"), 0);
    EXPECT_GT(db.number("select count(*) from VENDERAC where VENDER = '' and [SUM] = 0"), 0);

    // Every one of the fourteen categories occurs.
    EXPECT_EQ(db.number("select count(distinct trim(KIND)) from VENDERAC where trim(KIND) <> '採 購'"), 14);

    // Some stored costs differ from the payable totals, but fewer than 40 of the 400 orders do.
    const long long differing = db.number("select count(*) from PWORK inner join Kelvora2"
                                          " on PWORK.PO = Kelvora2.PO where PWORK.COST <> Kelvora2.[SUM]");
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, 400 / 10);
}

TEST_F(SampleDatabaseTest, WorkOrdersRunUpToTodaySoTheDefaultCriteriaFindData)
{
    TestDb& db = *db_;
    // Today is 115/03/01.
    EXPECT_GT(db.number("select count(*) from Kelvora where ODATE between '1150301' and '1150331'"), 0);
    // The latest order falls on today and the earliest year is 113.
    EXPECT_EQ(db.text("select max(ODATE) from PWORK"), "1150301");
    EXPECT_EQ(db.text("select min(substr(ODATE, 1, 3)) from PWORK"), "113");
    // No date column runs past today. PDATE lives in VENDERAC, the others in PWORK.
    for (const char* column : {"FDATE", "送貨日期", "結案日期", "PDATE"}) {
        const std::string table = std::string(column) == "PDATE" ? "VENDERAC" : "PWORK";
        EXPECT_EQ(db.number("select count(*) from " + table + " where " + column + " > '1150301'"), 0) << column;
    }
    EXPECT_GT(db.number("select count(*) from PWORK where FDATE = ''"), 0);
    EXPECT_GT(db.number("select count(*) from PWORK where 結案日期 <> '' and 發票號碼 <> ''"), 0);
    EXPECT_GT(db.number("select count(*) from PWORK where REM <> ''"), 0);
    // Product codes repeat per salesperson, for the same-product check.
    EXPECT_GT(db.number("select count(*) from (select EMPNO, CODE from Kelvora where CODE <> ''"
                        " group by EMPNO, CODE having count(*) > 1)"),
              0);
    // Work-order categories of the main window's list.
    EXPECT_EQ(db.number("select count(*) from PHRASE where KIND = 'Q-工單類別' and ITEM = '類別'"), 5);
    // Every PWORK KIND is one of the listed categories.
    EXPECT_EQ(db.number("select count(*) from PWORK where KIND not in"
                        " (select [DESC] from PHRASE where KIND = 'Q-工單類別')"),
              0);
}

TEST_F(SampleDatabaseTest, TheRunningWorkstationAndItsUserAreKnown)
{
    TestDb& db = *db_;
    // The ID is the host and user joined by a backslash.
    EXPECT_EQ(db.rows("select COMPUTER, EXCEL from SYSLOAD where ID = ?", {std::string("PC01\\mary")}),
              (std::vector<std::vector<std::string>>{{"PC01", "/home/mary/"}}));
    EXPECT_EQ(db.rows("select 管理者, 員工代號 from 使用者資料 where 使用者 = 'mary'"),
              (std::vector<std::vector<std::string>>{{"Y", "A01"}}));
    EXPECT_EQ(db.text("select NAME from EMPLOYEE where ID = 'A01' and ODATE = ''"), "劉文彬");
    EXPECT_EQ(db.number("select count(*) from SYSUSER1 where ID = 'PC01\\mary'"), 0);

    // Rights: character 9 own records only, character 20 no export.
    const auto rights = db.rows("select 使用者, 成本分析細部 from 使用者資料明細 order by 使用者");
    int admins = 0, ownOnly = 0, noExport = 0;
    for (const auto& r : rights) {
        // This is asserted before indexing characters 9 and 20 (indexes 8 and 19).
        ASSERT_GE(r[1].size(), 20u) << r[0];
        ownOnly += r[1][8] == '1';
        noExport += r[1][19] == '1';
    }
    admins = static_cast<int>(db.number("select count(*) from 使用者資料 where 管理者 = 'Y'"));
    // There is exactly one administrator among four users, and at least one user has each right
    // set.
    EXPECT_EQ(admins, 1);
    EXPECT_GE(ownOnly, 1);
    EXPECT_GE(noExport, 1);
    EXPECT_EQ(rights.size(), 4u);

    EXPECT_EQ(db.number("select count(*) from COMPANY"), 1);
    // SYSTEM holds a single row with these three values.
    EXPECT_EQ(db.rows("select ITEM18, ITEM28, ITEM29 from SYSTEM"),
              (std::vector<std::vector<std::string>>{{"1", "0", "0"}}));
    for (const char* table : {"COMPANY1", "COMPANY2", "SYSTEM1", "SYSOS", "啟用發送EAMIL"})
        EXPECT_EQ(db.number(std::string("select count(*) from [") + table + "]"), 1) << table;
}

// The same options and seed give identical PWORK and VENDERAC contents, while another seed changes
// PWORK.
TEST(SampleGenerator, SameOptionsGiveTheSameDatabase)
{
    TempFolder folder("kelvora-sample-repeat");
    SampleOptions a = optionsFor(folder.file("a.mdb"));
    a.orders = 120;
    SampleOptions b = a;
    b.outPath = folder.file("b.mdb");
    SampleOptions c = a;
    c.outPath = folder.file("c.mdb");
    c.seed = 8;
    writeSampleDatabase(a);
    writeSampleDatabase(b);
    writeSampleDatabase(c);
    const std::string dump = "select * from PWORK order by PO";
    const std::string payables = "select * from VENDERAC order by ID";
    TestDb da(a.outPath), db(b.outPath), dc(c.outPath);
    EXPECT_EQ(da.rows(dump), db.rows(dump));
    EXPECT_EQ(da.rows(payables), db.rows(payables));
    EXPECT_NE(da.rows(dump), dc.rows(dump));
}

// Without force an existing file is refused and left untouched.
TEST(SampleGenerator, AnExistingFileIsKeptUnlessForced)
{
    TempFolder folder("kelvora-sample-force");
    SampleOptions options = optionsFor(folder.file("TOLM.mdb"));
    options.orders = 30;
    {
        // Stands in the generator's way as an existing file with known content.
        std::ofstream existing(options.outPath);
        existing << "keep me";
    }
    EXPECT_THROW(writeSampleDatabase(options), std::runtime_error);
    EXPECT_EQ(readFile(options.outPath), "keep me");

    // A failure while writing leaves the old file as it was.
    options.force = true;
    SampleOptions broken = options;
    // The missing data folder makes a forced write fail, and the old file must still read "keep
    // me".
    broken.dataDir = folder.file("no-such-folder");
    EXPECT_THROW(writeSampleDatabase(broken), std::runtime_error);
    EXPECT_EQ(readFile(options.outPath), "keep me");

    writeSampleDatabase(options);
    TestDb db(options.outPath);
    EXPECT_EQ(db.number("select count(*) from Kelvora"), 30);
    // The successful forced write replaces the file with 30 orders and leaves no ".part" file
    // beside it.
    EXPECT_FALSE(std::filesystem::exists(options.outPath + ".part"));
}

} // namespace
} // namespace kelvora::datatest
