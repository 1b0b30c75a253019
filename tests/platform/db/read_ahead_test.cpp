// A query read ahead for a list of parameter sets: the results in the
// order of the list, whatever the threads and the window; a failure at the
// result it stands for, and no wait for a result that will never come.
#include "platform/db/db_error.h"
#include "platform/db/read_ahead.h"
#include "platform/db/work_progress.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace kelvora::db;
using kelvora::test::TempDatabase;

namespace {

// Work orders W0 .. W299 with i % 4 payables each.
TempDatabase payables()
{
    std::string sql = "create table P (PO text collate nocase, VENDER text, AMT real); begin;";
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < i % 4; ++j)
            sql += "insert into P values ('W" + std::to_string(i) + "', 'V" + std::to_string(3 - j) + "', " +
                   std::to_string(i * 10 + j) + ");";
    return TempDatabase::withSchema(sql + "commit;");
}

const char* const kQuery = "select * from P where PO = ? order by PO, VENDER";

int waitReports = 0;

void stopAtTheThirdReport()
{
    if (++waitReports == 3) stopWork();
}

std::vector<Params> workOrders(int count)
{
    std::vector<Params> params;
    for (int i = 0; i < count; ++i) params.push_back({"W" + std::to_string(i)});
    return params;
}

}  // namespace

TEST(ReadAhead, HandsOutEachResultInTheOrderOfTheList)
{
    TempDatabase db = payables();
    Connection direct(db.connectionString());
    struct Case { int threads; std::size_t window; };
    for (const Case c : {Case{1, 1}, Case{2, 512}, Case{4, 3}}) {
        ReadAhead ahead(db.connectionString(), kQuery, workOrders(300), c.threads, c.window);
        ASSERT_EQ(ahead.size(), 300u);
        for (int i = 0; i < 300; ++i) {
            const Recordset rows = ahead.next();
            const Recordset expected = direct.query(kQuery, {"W" + std::to_string(i)});
            ASSERT_EQ(rows.recordCount(), i % 4) << "threads " << c.threads << " work order " << i;
            ASSERT_EQ(rows.rows(), expected.rows()) << i;
        }
        EXPECT_THROW(ahead.next(), std::logic_error);
    }
}

TEST(ReadAhead, AFailureIsThrownAtItsResultAndAgainAfter)
{
    TempDatabase db = payables();
    // json() refuses the third text: the two before it are still read.
    std::vector<Params> params = {{"[1]"}, {"[2]"}, {"not json"}, {"[4]"}};
    ReadAhead ahead(db.connectionString(), "select json(?) as J", params, 3, 8);
    EXPECT_EQ(ahead.next().text("J"), "[1]");
    EXPECT_EQ(ahead.next().text("J"), "[2]");
    EXPECT_THROW(ahead.next(), DbError);
    EXPECT_THROW(ahead.next(), DbError);
}

TEST(ReadAhead, AConnectionThatCannotOpenIsThrownByTheFirstResult)
{
    TempDatabase db = payables();
    const std::string missing = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.folder() + "/none.mdb;";
    ReadAhead ahead(missing, kQuery, workOrders(5));
    try {
        ahead.next();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_NE(e.description().find("none.mdb"), std::string::npos) << e.description();
    }
}

TEST(ReadAhead, LeavingWithResultsUnreadStopsTheThreads)
{
    TempDatabase db = payables();
    ReadAhead ahead(db.connectionString(), kQuery, workOrders(300), 2, 4);
    EXPECT_EQ(ahead.next().recordCount(), 0);
    // The destructor returns although the threads wait for room.
}

// A caller that waits for a slow read still tells that its work goes on,
// and ends at once with WorkStopped once the work is stopped; the readers
// are interrupted, so leaving does not wait for their reads either.
TEST(ReadAhead, WaitingForAReadTellsTheWorkGoesOnAndHearsAStop)
{
    TempDatabase db = payables();
    // Each read counts to a hundred million: seconds.
    const char* slow = "with recursive n(x) as (select 1 union all select x + 1 from n where x < 100000000) "
                       "select count(*) as C from n where ? is not null";
    const auto begun = std::chrono::steady_clock::now();
    setWorkProgressHook(&stopAtTheThirdReport);
    {
        ReadAhead ahead(db.connectionString(), slow, {{"a"}, {"b"}});
        EXPECT_THROW(ahead.next(), WorkStopped);
    }
    setWorkProgressHook(nullptr);
    resumeWork();
    EXPECT_EQ(waitReports, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
}
