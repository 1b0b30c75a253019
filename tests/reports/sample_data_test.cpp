// 成本分析1 over the sample print shop (the database the run script uses):
// the run reaches its list with the default criteria, every salesperson's
// pages are numbered from 1, and the whole-run list numbers its pages
// through. The by-salesperson list is written as a PDF for a look.
#include "platform/report/page_painter.h"
#include "platform/report/report.h"
#include "platform/ui/user_messages.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"
#include "report_run_fixture.h"
#include "sample_database.h"
#include "startup/shared_values.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvora::reports {
namespace {

TEST(SampleData, CostListWithVendorsOverTheSamplePrintShop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sample::SampleOptions options;
    options.outPath = dir.filePath(QStringLiteral("TOLM.mdb")).toStdString();
    options.today = {2024, 6, 30};
    options.host = "PC1";
    options.user = "ann";
    options.dataDir = KELVORA_DATA_DIR;
    const sample::SampleSummary summary = sample::writeSampleDatabase(options);

    startup::resetShared();
    query::resetCriteria();
    auto& sv = startup::shared();
    sv.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + options.outPath + ";";
    sv.WorkstationId = summary.workstationId;
    sv.CurrentUserName = sv.AdminUserName = summary.adminUser;
    sv.CostRightsLoaded = true;
    sv.ProfitPercentOption = "1";
    ui::ScopedRecordedMessages messages;

    std::unique_ptr<CostListWithVendors> report;
    auto& registry = query::OutputRegistry::instance();
    registry.clear();
    registry.registerReport("rptKelvora", [&](query::ReportMode, QWidget*) { (report = makeRptKelvora())->run(); });
    registry.registerReport("rptKelvora2", [&](query::ReportMode, QWidget*) { (report = makeRptKelvora2())->run(); });

    FakeScreen screen;
    screen.s.reportChoice = query::choice::CostList1;
    screen.s.dateFrom = "1130601";   // the main window's default: this month
    screen.s.dateTo = "1130630";
    screen.s.pageBySalesperson = true;
    query::OutputRun().runSelectedReport(screen);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
    ASSERT_TRUE(report);
    const report::PageModel& bySalesperson = report->pageModel();
    ASSERT_GT(bySalesperson.pageCount(), 1);
    // Every page that opens a salesperson's group shows page 1; the pages
    // between count up within the group.
    QString name;
    int expected = 0;
    for (int i = 0; i < bySalesperson.pageCount(); ++i) {
        const QString here = bySalesperson.text(i, u"txtNAME");
        expected = here == name ? expected + 1 : 1;
        name = here;
        EXPECT_EQ(bySalesperson.text(i, u"fld頁次"), QString::number(expected)) << "page " << i + 1;
    }
    report::writePdf(bySalesperson, QStringLiteral(KELVORA_BINARY_DIR "/sample_cost_list_by_salesperson.pdf"));

    screen.s.pageBySalesperson = false;
    report.reset();
    query::OutputRun().runSelectedReport(screen);
    ASSERT_TRUE(report);
    const report::PageModel& whole = report->pageModel();
    for (int i = 0; i < whole.pageCount(); ++i) EXPECT_EQ(whole.text(i, u"fld頁次"), QString::number(i + 1));
    EXPECT_EQ(whole.texts(u"txt筆數").size(), 1);
    registry.clear();
}

}  // namespace
}  // namespace kelvora::reports
