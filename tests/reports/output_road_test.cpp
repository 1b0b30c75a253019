// The road of one request through the registered reports: 預覽列印 opens the
// modal preview of rptKelvora, 列印 goes through the print dialog (a PDF
// printer here), a cancelled print dialog ends the run quietly.
#include "cost_list_fixture.h"

#include "platform/os/launcher.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "reports/register_reports.h"
#include "support/pdf_reading.h"
#include "support/when_modal_opens.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace kelvora::reports::fixture {
namespace {

using test::whenModalOpens;

// Each test drives a whole output run from the screen's criteria to a preview window, print dialog
// or PDF. The data is two work orders of two salespeople, each with one payable.
class OutputRoad : public CostListFixture {
protected:
    void SetUp() override
    {
        CostListFixture::SetUp();
        // The two work orders belong to different salespeople, S1 and S2, so paging by salesperson
        // gives the list two groups. The A3 test below counts on this for its two pages.
        order("A01", "S1", 1000, "0");
        payable("A01", "V1", "Ven1", 400, "'1130110'");
        order("B01", "S2", 500, "0");
        payable("B01", "V2", "Ven2", 100);
        // The registry is one instance shared by every test, so it is cleared before the real
        // outputs are registered again.
        query::OutputRegistry::instance().clear();
        registerReportOutputs();
        screen.s.pageBySalesperson = true;
    }
    // Every call makes a new OutputRun, which reads the screen and the global criteria. Each test
    // therefore sets criteria().OutputMode before it calls run().
    void run() { query::OutputRun().runSelectedReport(screen); }
};

TEST_F(OutputRoad, PreviewIsAModalWindowOfTheList)
{
    query::criteria().OutputMode = query::Output::Preview;
    QString title;
    bool modal = false;
    // The preview is modal, so run() only comes back after the handler closes it.
    whenModalOpens<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        title = preview.windowTitle();
        modal = preview.isModal();
        // The picture is saved into the build folder for a person to look at. Nothing checks it.
        preview.grab().save(QStringLiteral(KELVORA_BINARY_DIR "/cost_list_preview.png"));
        preview.close();
    });
    run();
    EXPECT_EQ(title, QStringLiteral("成本分析(含異常)"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(messages.messages.empty());
}

// The progress window from the click: while the run reads it names that
// step, then it counts the pages; it is gone when the preview opens.
TEST_F(OutputRoad, TheProgressWindowNamesTheReadingFromTheClickAndGivesWayToThePreview)
{
    // With the progress window's delays removed, it shows during this short run, where the timer
    // can see it. The normal values, 2000 and 100, are put back after the run so later tests keep
    // them.
    report::RunProgress::setDelay(0, 0);
    query::criteria().OutputMode = query::Output::Preview;
    QStringList steps;
    QTimer watch;   // it fires while the progress window lets events run
    watch.setInterval(0);
    // This keeps each new label of the modal progress dialog in order. A label equal to the
    // previous one is skipped, so each step is listed once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            if (steps.isEmpty() || steps.back() != progress->labelText()) steps << progress->labelText();
    });
    watch.start();
    // A value of -1 means the preview never opened. The handler sets it to the number of visible
    // progress dialogs at that moment.
    int progressOverThePreview = -1;
    whenModalOpens<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        progressOverThePreview = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) ++progressOverThePreview;
        preview.close();
    });
    run();
    report::RunProgress::setDelay(2000, 100);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.front(), QStringLiteral("讀取工單資料…"));
    // After the reading step, the labels must be exactly RunProgress::text(1) and then text(2).
    EXPECT_EQ(steps.mid(1), (QStringList{report::RunProgress::text(1), report::RunProgress::text(2)}));
    EXPECT_EQ(progressOverThePreview, 0);
}

TEST_F(OutputRoad, PrintGoesThroughThePrintDialog)
{
    query::criteria().OutputMode = query::Output::Print;
    const QString path = QStringLiteral(KELVORA_BINARY_DIR "/cost_list_printed.pdf");
    QFile::remove(path);
    whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
        // After the dialog has applied its own choices: print to a PDF file.
        QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
        });
        // Accepting emits accepted(QPrinter*), and the slot connected above sends the printout to
        // a PDF file.
        dialog.accept();
    });
    run();
    EXPECT_TRUE(messages.messages.empty());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The test checks only that a PDF was written, by the "%PDF-" its file starts with.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// The preview is laid out on the program printer's A4; A3 chosen in its
// print dialog lays the list out again, from its own reads, on A3.
TEST_F(OutputRoad, PrintingFromThePreviewOnA3LaysTheListOutAgainForA3)
{
    query::criteria().OutputMode = query::Output::Preview;
    // The program printer is shared by all tests, so it is set to A4 here. That way the preview is
    // laid out on A4 whatever ran before.
    report::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    const QString path = QStringLiteral(KELVORA_BINARY_DIR "/cost_list_preview_a3.pdf");
    QFile::remove(path);
    whenModalOpens<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        // The print dialog hook is set up inside the preview's handler, before the print action
        // opens that dialog modally.
        whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
            QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
                printer->setPageSize(QPageSize(QPageSize::A3));
            });
            dialog.accept();
        });
        preview.printAction()->trigger();
        preview.close();
    });
    run();
    // The shared program printer's paper and output file are put back so later tests start from A4
    // and no file name.
    report::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    report::programPrinter().setOutputFileName(QString());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(test::pdfPaper(path), "A3");
    EXPECT_EQ(test::pdfPageCount(path), 2);
}

TEST_F(OutputRoad, ACancelledPrintDialogEndsQuietly)
{
    query::criteria().OutputMode = query::Output::Print;
    bool asked = false;
    whenModalOpens<QPrintDialog>([&](QPrintDialog& dialog) {
        asked = true;
        // When the dialog is rejected, the run must end without any message box. The test checks
        // that the dialog was still shown.
        dialog.reject();
    });
    run();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(OutputRoad, PreviewButtonOfTheMainWindowShowsTheListBySalesperson)
{
    startup::shared().ProgramTitle = "Kelvora";
    startup::shared().LauncherWindow = 4321;
    os::ScopedFakeLauncher launcher(true);
    query::OutputRun runner;
    // The main window sends its click to this local runner. The pointer is reset after the click,
    // while the runner is still alive.
    query::setOutputRunner(&runner);
    query::MainWindow window;
    window.setProgramEnd([](bool) {});
    window.activate();
    const auto& c = window.controls();
    c.txt日期_起->setText(QStringLiteral("1130101"));
    c.txt日期_末->setText(QStringLiteral("1130131"));
    // When this box is checked, criteria().PageBySalesperson ends up as 2, which the test checks
    // below.
    c.chk依業務跳頁->setChecked(true);

    QString title;
    whenModalOpens<report::PreviewWindow>([&](report::PreviewWindow& preview) {
        title = preview.windowTitle();
        preview.close();
    });
    c.ssc預覽列印->click();
    query::setOutputRunner(nullptr);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(title, QStringLiteral("成本分析(含異常)"));
    // The criteria of the window reached the run, and its work table.
    EXPECT_EQ(query::criteria().RangeFrom, "1130101");
    EXPECT_EQ(query::criteria().PageBySalesperson, 2);
    // The test checks the work table through its own connection. It counts only this workstation's
    // rows, one for each of the two work orders.
    kelvora::db::Connection connection(db.connectionString());
    EXPECT_EQ(connection.query("select * from Kelvora_tmp1 where IDUSER = ?", {std::string(kStation)}).recordCount(),
              2);
}

}  // namespace
}  // namespace kelvora::reports::fixture
