// The turnover summary prints the rows its own run's rebuild built, while
// the one work table is rebuilt by another workstation (its own
// connection) in between: during the print dialog, and between the commit
// and the layout of a preview.
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "query/output_registry.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "turnover/turnover_outputs.h"
#include "turnover/turnover_report.h"
#include "turnover/turnover_table.h"
#include "support/when_modal_opens.h"
#include "turnover_fixture.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kelvora::turnover {
namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

using kelvora::test::whenModalOpens;

// Year 113 of two salespeople: E01's 24,884 thousand and E02's 44,811
// thousand, 69,695 thousand for the whole company.
class TurnoverPrintoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_.exec("insert into EMPLOYEE (ID, NAME) values ('E01', '林小姐'), ('E02', '王先生');"
                 "insert into PWORK (PO, KIND, ODATE, EMPNO, AMT1, COST) values "
                 "('W1', '新版', '1130105', 'E01', 24884000, 0),"
                 "('W2', '新版', '1130107', 'E02', 44811000, 0);");
        query::resetCriteria();
        query::criteria() = criteria_;
        startup::resetShared();
        startup::shared() = clerk_;
        query::OutputRegistry::instance().clear();
        registerTurnoverOutputs();
    }
    void TearDown() override
    {
        query::OutputRegistry::instance().clear();
        startup::resetShared();
        query::resetCriteria();
    }

    // Another workstation's administrator rebuilds the table for the whole
    // company, on a connection of its own.
    void rebuildOnAnotherWorkstation() { ASSERT_TRUE(FillTurnoverTable(criteria_, test::administrator(db_))); }
    double tableSalesOfJanuary113()
    {
        return test::readTurnoverTable(db_).at("113").p(1);
    }

    kelvora::test::TempDatabase db_;
    os::ScopedFixedClock clock_{QDate(2024, 6, 30)};
    ui::ScopedRecordedMessages messages_;
    query::QueryCriteria criteria_ = test::yearCriteria("113", "113");
    // A user restricted to her own records (character 9 of her rights).
    startup::SharedValues clerk_ = [this] {
        startup::SharedValues s = test::administrator(db_);
        s.CurrentUserName = "clerk";
        s.EmployeeId = "E01";
        s.CostRights = "000000001";
        return s;
    }();
};

TEST_F(TurnoverPrintoutTest, APrintoutKeepsItsOwnRowsWhenAnotherWorkstationRebuildsInBetween)
{
    // While the print dialog is open, and in the moment between the
    // rebuild's commit and the report (where a preview lays out at once).
    for (const bool duringTheDialog : {true, false}) {
        SCOPED_TRACE(duringTheDialog ? "during the print dialog" : "before the report opens");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turnover.pdf"));
        bool asked = false;
        whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
            asked = true;
            if (duringTheDialog) rebuildOnAnotherWorkstation();
            QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
            });
            dialog.accept();
        });
        auto& registry = query::OutputRegistry::instance();
        ASSERT_TRUE(registry.fillTurnoverTable());
        EXPECT_EQ(tableSalesOfJanuary113(), 24884);
        if (!duringTheDialog) rebuildOnAnotherWorkstation();
        registry.openReport(kTurnoverLayout, query::ReportMode::Print, nullptr);
        ASSERT_TRUE(asked);
        for (const auto& m : messages_.messages) ADD_FAILURE() << m.text.toStdString();

        // The other rebuild did replace the table; the printout is this run's.
        EXPECT_EQ(tableSalesOfJanuary113(), 69695);
        const QString text = pdfText(path);
        if (duringTheDialog) {
            QFile::remove(QStringLiteral(KELVORA_BINARY_DIR "/turnover_printout.pdf"));
            QFile::copy(path, QStringLiteral(KELVORA_BINARY_DIR "/turnover_printout.pdf"));
        }
        EXPECT_TRUE(text.contains(u("24,884"))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("69,695"))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("44,811")));
    }
}

TEST_F(TurnoverPrintoutTest, ARebuildBetweenTheCommitAndTheLayoutChangesNothingLaidOut)
{
    // The preview lays the report out just after the rebuild commits; the
    // rows are those read before the commit.
    std::optional<db::Recordset> rows = RebuildTurnoverRows(criteria_, clerk_);
    ASSERT_TRUE(rows.has_value());
    rebuildOnAnotherWorkstation();
    TurnoverSummaryReport report(criteria_, clerk_, std::move(rows));
    const report::PageModel& model = report.run();
    EXPECT_EQ(model.texts(u("txt總計")), QStringList({u("24,884")}));
    EXPECT_EQ(model.texts(u("txtP01")), QStringList({u("24,884")}));
    EXPECT_EQ(model.text(model.pageCount() - 1, u("txt總計_S")), u("24,884"));
    EXPECT_EQ(tableSalesOfJanuary113(), 69695);

    // Without rows of its own the report reads the table as it now is.
    TurnoverSummaryReport reading(criteria_, clerk_);
    EXPECT_EQ(reading.run().texts(u("txt總計")), QStringList({u("69,695")}));
}

TEST_F(TurnoverPrintoutTest, AFailedRebuildKeepsNoRowsForTheReport)
{
    db_.exec("insert into PWORK (PO, KIND, ODATE, EMPNO, AMT1) values ('W3', '新版', '113x', 'E01', 5)");
    std::optional<db::Recordset> rows = RebuildTurnoverRows(criteria_, clerk_);
    EXPECT_FALSE(rows.has_value());
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].title, u(kRebuildErrorTitle));
}

}  // namespace
}  // namespace kelvora::turnover
