// Report choice 0 from the main window over the sample data: the real
// output run, the real rebuild and the real report, up to the modal preview.
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/report/preview_window.h"
#include "platform/ui/user_messages.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "sample_database.h"
#include "startup/settings_load.h"
#include "startup/shared_values.h"
#include "turnover/turnover_outputs.h"
#include "turnover_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kelvora::turnover {
namespace {

class TurnoverRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample database is written inside this folder, so every later step depends on it
        // being created.
        ASSERT_TRUE(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("TOLM.mdb")).toStdString();
        sample::SampleOptions options;
        options.outPath = path_;
        // The sample's today matches clock_ below, so the default year boxes and the months
        // treated as elapsed both depend on the same 2024-06-30.
        options.today = {2024, 6, 30};
        options.host = "PC01";
        options.user = "mary";
        options.dataDir = KELVORA_DATA_DIR;
        sample::writeSampleDatabase(options);

        // Criteria and shared values are process-wide globals, so they are reset before being
        // filled to keep one test's state out of the next.
        query::resetCriteria();
        startup::resetShared();
        auto& sv = startup::shared();
        sv.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ +
                              ";Jet OLEDB:Database Password=secret";
        sv.WorkstationId = "PC01\\mary";
        sv.ProgramTitle = "Kelvora";
        sv.LauncherWindow = 4321;
        // Every later step reads the loaded settings, so the test stops here if they fail to load
        // rather than running on partial values.
        ASSERT_TRUE(startup::LoadSystemSettings(1, {"", "", "PC01"}, sv));
        // The registry is a singleton, so it is cleared first; otherwise registrations made by
        // earlier tests would stay beside these.
        query::OutputRegistry::instance().clear();
        registerTurnoverOutputs();
        query::setOutputRunner(&run_);
    }
    void TearDown() override
    {
        // run_ is destroyed after TearDown returns, so the global runner is unset first to keep it
        // from pointing at a dead object.
        query::setOutputRunner(nullptr);
        query::OutputRegistry::instance().clear();
        startup::resetShared();
        query::resetCriteria();
    }

    QTemporaryDir folder_;
    std::string path_;
    // The fixed date decides which months count as already passed, which is why P07 of the last
    // year is expected to be zero.
    os::ScopedFixedClock clock_{QDate(2024, 6, 30)};
    os::ScopedFakeLauncher launcher_{true};
    // Messages are recorded instead of shown, so no modal message box can block the test.
    ui::ScopedRecordedMessages messages_;
    query::OutputRun run_;
};

TEST_F(TurnoverRoadTest, PreviewWithTheDefaultYearsShowsTheSummaryOfTheSampleData)
{
    query::MainWindow window;
    window.activate();
    // Selecting the turnover choice fills the two year boxes with their defaults, which the next
    // two lines check.
    window.controls().sopt查詢條件[query::choice::Turnover]->click();
    EXPECT_EQ(window.controls().txt年度_起->text(), QStringLiteral("109"));
    EXPECT_EQ(window.controls().txt年度_末->text(), QStringLiteral("113"));

    // The run lets pending events through before its preview opens, so the
    // preview is waited for; whatever modal window is still up after a few
    // seconds is closed, and the test fails instead of hanging.
    bool previewed = false;
    int tries = 0;
    // Each call checks the active modal window once and reschedules itself every 10 ms, so 500
    // tries give the preview about five seconds to appear.
    std::function<void()> poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<report::PreviewWindow*>(modal)) {
            previewed = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("年度成本分析"));
            // The window is enlarged before grab() so the saved picture shows the report at a
            // readable size.
            dialog->resize(1400, 900);
            dialog->grab().save(QStringLiteral(KELVORA_BINARY_DIR "/turnover_preview.png"));
            dialog->reject();
            return;
        }
        if (++tries > 500) {
            while (QWidget* open = QApplication::activeModalWidget()) open->close();
            return;
        }
        QTimer::singleShot(10, poll);
    };
    // The timer is queued before the click because the click does not return until the modal
    // preview closes; the poll runs inside that nested event loop.
    QTimer::singleShot(0, poll);
    window.controls().ssc預覽列印->click();
    EXPECT_TRUE(previewed);
    // Any recorded message means the run reported an error or found no data, so each one is turned
    // into a failure carrying its title and text.
    for (const auto& m : messages_.messages) ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();

    // The sample's three years, every one with sales in its months so far.
    kelvora::db::Connection connection(startup::shared().ConnectionString);
    // The work table still holds what this run's rebuild wrote, so it can be read back after the
    // preview has closed.
    kelvora::db::Recordset rows = connection.query("select 年度, P01, P06, P07 from 營業額總表_暫存 order by 年度");
    // The range is 109 to 113, but only the three years that have data in the sample produce rows.
    ASSERT_EQ(rows.recordCount(), 3);
    for (const char* year : {"111", "112", "113"}) {
        EXPECT_EQ(rows.text("年度"), year);
        EXPECT_GT(rows.number("P01"), 0);
        EXPECT_GT(rows.number("P06"), 0);
        rows.moveNext();
    }
    // moveLast lands on year 113; its July column is zero because the fixed clock stops at June
    // 30.
    rows.moveLast();
    EXPECT_EQ(rows.number("P07"), 0);   // 113 ends in June
}

TEST_F(TurnoverRoadTest, AnEmptyYearBoxStopsBeforeAnyRebuild)
{
    query::MainWindow window;
    window.activate();
    window.controls().sopt查詢條件[query::choice::Turnover]->click();
    // Clearing only the end year is enough to fail the check that both year boxes are filled.
    window.controls().txt年度_末->clear();
    window.controls().ssc預覽列印->click();
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, QStringLiteral("「年度」不可為空白!"));
    EXPECT_EQ(messages_.messages[0].title, QStringLiteral("錯誤"));
    EXPECT_EQ(messages_.messages[0].icon, ui::MessageIcon::Exclamation);
    kelvora::db::Connection connection(startup::shared().ConnectionString);
    // The table is empty, which shows the check stopped the run before any rebuild wrote to it.
    EXPECT_EQ(connection.query("select * from 營業額總表_暫存").recordCount(), 0);
}

}  // namespace
}  // namespace kelvora::turnover
