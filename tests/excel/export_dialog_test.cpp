// The export dialog: proposed path, browsing, the empty-path refusal, one
// export per press with the buttons disabled meanwhile, and the table each
// report choice runs.
#include "excel/export_dialog.h"
#include "excel/export_fixture.h"
#include "excel/saved_workbook.h"
#include "excel/excel_outputs.h"
#include "excel/table_choice.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "query/output_registry.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace kelvora::excel {
namespace {

// Drives ExportDialog through its controls and public slots, with the clock fixed at 2024-12-14
// and every message box recorded, so that proposed names and shown messages can be compared
// exactly. SetUp puts the shared criteria and settings in the state of an unrestricted report
// choice 4 and sets the folder and extension that the dialog joins into its proposed path.
// TearDown clears the injected file chooser, the criteria and the shared values, so no test leaks
// its hooks into the next. Some tests give the dialog their own export callable to count runs.
// Others build it bare, so the export tied to the current report choice runs for real.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetForBriefList();
        // The folder has no separator at its end and the extension carries its dot;
        // proposedExcelPath adds the one separator, as the first case below shows.
        startup::shared().ExcelFolder = "/data/xls";
        startup::shared().ExcelFileExt = ".xls";
    }
    void TearDown() override
    {
        // An empty chooser restores the dialog's own file dialog, which the third test relies on.
        // It also drops any lambda that captured a finished test's locals.
        setFileChooser({});
        query::resetCriteria();
        startup::resetShared();
    }

    // Fixed so every run gets the same date stamp in proposed names: with this clock the dialog
    // proposes the 1131214 seen in the expected paths.
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    // Records each message as text, title and icon instead of showing a blocking box, so tests can
    // read what the user would have seen.
    ui::ScopedRecordedMessages messages;
};

TEST_F(ExportDialogTest, ProposedPathJoinsFolderNameDateAndExtension)
{
    struct Case {
        const char* folder;
        const char* ext;
        const char* expected;
    };
    // Each case traces the join. A separator is added only when the folder lacks one at its end:
    // '/data/xls' gains '/', while a folder ending in '/' or '\\' keeps its own. An empty folder
    // and extension leave the bare name and date.
    const Case cases[] = {
        {"/data/xls", ".xls", "/data/xls/成本分析一覽表-1131214.xls"},
        {"/home/ann/", ".xlsx", "/home/ann/成本分析一覽表-1131214.xlsx"},
        {"C:\\", ".xls", "C:\\成本分析一覽表-1131214.xls"},
        {"", "", "成本分析一覽表-1131214"},
    };
    for (const Case& c : cases) EXPECT_EQ(proposedExcelPath(c.folder, "1131214", c.ext), c.expected);

    // Built with no arguments, the dialog proposes from the SetUp folder and extension and the
    // fixed date.
    ExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("成本分析一覽表轉Excel"));
    EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), QStringLiteral("/data/xls/成本分析一覽表-1131214.xls"));
    EXPECT_EQ(dialog.controls().statusPanel->text(), QStringLiteral("請輸入Excel檔存放路徑及檔名!!"));
    EXPECT_EQ(dialog.controls().Label2->text(), QStringLiteral("成本分析一覽表轉成Excel檔格式"));
    EXPECT_EQ(dialog.controls().Label1_4->text(), QStringLiteral("請輸入Excel檔存放路徑及檔名:"));
}

TEST_F(ExportDialogTest, BrowseOffersTheOneFilterAndTakesTheChosenFile)
{
    QString offered;
    // The chooser holds this by reference, so resetting it below makes the same chooser report a
    // cancel.
    std::optional<QString> answer = QStringLiteral("/tmp/other.xls");
    setFileChooser([&](QWidget*, const QString& filter, const QString&) {
        offered = filter;
        return answer;
    });
    ExportDialog dialog;
    // Clicking the browse button offers exactly one filter and writes the chosen file into the
    // path box.
    dialog.controls().cmd開啟舊資料庫檔案->click();
    EXPECT_EQ(offered, QStringLiteral("Microsoft Excel 資料庫(*.xls)"));
    EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), QStringLiteral("/tmp/other.xls"));

    // Cancelled, or a failing chooser: nothing changes, nothing is shown.
    answer.reset();
    dialog.browse();
    // A chooser that throws is swallowed by browse; the box keeps the last chosen path.
    setFileChooser([](QWidget*, const QString&, const QString&) -> std::optional<QString> { throw std::runtime_error("no dialog"); });
    dialog.browse();
    EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), QStringLiteral("/tmp/other.xls"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ExportDialogTest, TheFileChooserOpensInTheProposedFolderWithTheNameSelected)
{
    // A real folder is needed here because the platform dialog is opened on it.
    QTemporaryDir folder;
    // With the '/' kept at the end, the proposed path below still has a single separator before
    // the name.
    startup::shared().ExcelFolder = folder.path().toStdString() + "/";
    ExportDialog dialog;
    const QString proposed = folder.path() + QStringLiteral("/成本分析一覽表-1131214.xls");
    ASSERT_EQ(dialog.controls().txt存放Excel檔路徑->text(), proposed);

    QString shownFolder, shownName;
    // Queued, so it runs only once browse() is inside the modal file dialog's event loop. It reads
    // the folder and name the dialog shows, then rejects it so that browse() returns.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        shownFolder = chooser->directory().absolutePath();
        // If no child has that name, shownName stays empty and the name check below fails.
        if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) shownName = name->text();
        chooser->reject();
    });
    dialog.browse();   // the platform's file dialog, for real
    EXPECT_EQ(shownFolder, folder.path());
    EXPECT_EQ(shownName, QStringLiteral("成本分析一覽表-1131214.xls"));
    EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), proposed);   // cancelled: unchanged

    // The chooser is told the path in the box, trimmed.
    QString told;
    // Returning nullopt acts as a cancel, so each browse below only records the path the chooser
    // was told.
    setFileChooser([&](QWidget*, const QString&, const QString& path) -> std::optional<QString> {
        told = path;
        return std::nullopt;
    });
    dialog.controls().txt存放Excel檔路徑->setText(QStringLiteral("  /data/xls/a.xls "));
    dialog.browse();
    EXPECT_EQ(told, QStringLiteral("/data/xls/a.xls"));
    // A relative one names a file of the proposed folder, as the export takes it.
    dialog.controls().txt存放Excel檔路徑->setText(QStringLiteral("./sub/b.xlsx"));
    // './sub/b.xlsx' is resolved against the proposed folder with the './' dropped, giving
    // <folder>/sub/b.xlsx.
    dialog.browse();
    EXPECT_EQ(told, folder.path() + QStringLiteral("/sub/b.xlsx"));
}

TEST_F(ExportDialogTest, AnEmptyPathIsRefused)
{
    int runs = 0;
    // The second argument takes the place of the real export, so counting its calls shows whether
    // a press reached the export.
    ExportDialog dialog(nullptr, [&](ExportState&) { ++runs; });
    // Empty text and blanks are both refused, because the dialog trims before checking; each press
    // records one refusal.
    for (const char* text : {"", "   "}) {
        dialog.controls().txt存放Excel檔路徑->setText(QString::fromUtf8(text));
        dialog.controls().scmd開始->click();
    }
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(messages.messages.size(), 2u);
    // Index 1 is the refusal from the second press, the blanks-only one.
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("請先選擇轉好之Excel檔存放路徑及檔名!"));
    EXPECT_EQ(messages.messages[1].title, QStringLiteral("訊息"));
    EXPECT_EQ(messages.messages[1].icon, ui::MessageIcon::Critical);
    EXPECT_TRUE(dialog.controls().scmd開始->isEnabled());
    // A refused press leaves the state's path unset, so nothing from the box reaches an export.
    EXPECT_EQ(dialog.state().ExcelFilePath, "");
}

TEST_F(ExportDialogTest, OneExportPerPressButtonsDisabledMeanwhileAndTheDialogStaysOpen)
{
    int runs = 0;
    // Set once the dialog exists, so the export callable can reach the dialog that is running it.
    ExportDialog* self = nullptr;
    ExportDialog dialog(nullptr, [&](ExportState& state) {
        ++runs;
        const auto& c = self->controls();
        EXPECT_EQ(state.ExcelFilePath, "/tmp/book one.xls");   // trimmed
        EXPECT_FALSE(c.scmd開始->isEnabled());
        EXPECT_FALSE(c.scmd離開->isEnabled());
        EXPECT_EQ(c.statusPanel->text(), QStringLiteral("轉檔中請稍候!!"));
        // A second press, 回前畫面 and the close box do nothing meanwhile.
        c.scmd開始->click();
        self->startExport();
        self->leave();
        // close() returns false: a close request is refused while an export is in progress.
        EXPECT_FALSE(self->close());
        EXPECT_TRUE(self->isVisible());
        // The second run throws, to show that the buttons and status come back after a failed
        // export just as after a good one.
        if (runs == 2) throw std::runtime_error("a failed export");
    });
    self = &dialog;
    dialog.show();
    dialog.controls().txt存放Excel檔路徑->setText(QStringLiteral("  /tmp/book one.xls "));
    // Two presses give two runs: the guard against re-entry blocks only presses made during a run,
    // not a later one.
    for (int press = 1; press <= 2; ++press) {
        dialog.controls().scmd開始->click();
        EXPECT_EQ(runs, press);
        EXPECT_TRUE(dialog.controls().scmd開始->isEnabled());
        EXPECT_TRUE(dialog.controls().scmd離開->isEnabled());
        EXPECT_EQ(dialog.controls().statusPanel->text(), QStringLiteral("請輸入Excel檔存放路徑及檔名!!"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), QStringLiteral("  /tmp/book one.xls "));
    }
    // Esc does not close it; 回前畫面 does.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.controls().scmd離開->click();
    EXPECT_FALSE(dialog.isVisible());
    // Leaving through the exit button ends the dialog as rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ExportDialogTest, ARelativePathIsTakenFromTheProposedFolderAndShownWhole)
{
    // A real database with one work order, so the bare dialog's own export writes real files.
    kelvora::test::TempDatabase db;
    db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) "
            "values ('W0001', '一般', '1131201', 'C1', '', 'E1', '月曆', 'P1', 1, 100, 50, '')");
    startup::shared().ConnectionString = db.connectionString();
    const std::string folder = db.folder() + "/xls";
    std::filesystem::create_directories(folder);
    startup::shared().ExcelFolder = folder;   // no separator at its end

    struct Case {
        const char* typed;
        std::string message;
    };
    // Each typed text is trimmed and, being relative, joined to the folder with one '/'. The
    // success message shows the joined path unnormalised ('sub/../again.xlsx'), and a missing
    // subfolder is reported by its full path.
    const Case cases[] = {
        {" relative.xlsx ", "檔案存放在：" + folder + "/relative.xlsx"},
        {"./sub/../again.xlsx", "檔案存放在：" + folder + "/sub/../again.xlsx"},
        {"missing/book.xlsx", "存放Excel檔的資料夾不存在，請確認路徑！\n" + folder + "/missing"},
    };
    // 'sub' must exist for 'sub/../again.xlsx' to resolve on the file system, while 'missing' must
    // not.
    std::filesystem::create_directories(folder + "/sub");
    ExportDialog dialog;   // the real export of the report choice, table five
    for (const Case& c : cases) {
        // Cleared for each case, so each press is checked for exactly one message.
        messages.messages.clear();
        dialog.controls().txt存放Excel檔路徑->setText(QString::fromUtf8(c.typed));
        dialog.controls().scmd開始->click();
        ASSERT_EQ(messages.messages.size(), 1u) << c.typed;
        EXPECT_EQ(messages.messages[0].text.toStdString(), c.message);
        EXPECT_EQ(dialog.controls().txt存放Excel檔路徑->text(), QString::fromUtf8(c.typed)) << "the box keeps the text";
    }
    EXPECT_FALSE(test::readWorkbook(folder + "/relative.xlsx").isEmpty());
    // The file system resolves the '..' when writing, so this workbook lands in the folder itself.
    EXPECT_TRUE(std::filesystem::exists(folder + "/again.xlsx"));
    // Checked against the process's working folder, which a relative path would name if it were
    // not joined to the proposed folder.
    EXPECT_FALSE(std::filesystem::exists("relative.xlsx")) << "nothing lands in the working folder";
}

TEST_F(ExportDialogTest, TheTableOfEachReportChoice)
{
    struct Case {
        int choice;
        const char* company;
        ExportTable expected;
    };
    // CostList2 gives ThreeOne only for the company names of the second and third cases. A name
    // with an extra leading character, a single character or an empty name gives Three. Brief
    // gives Five, and Turnover has no table.
    const Case cases[] = {
        {query::choice::CostList1, "宏遠", ExportTable::Two},
        {query::choice::CostList2, "渥岑印刷", ExportTable::ThreeOne},
        {query::choice::CostList2, "渥岑", ExportTable::ThreeOne},
        {query::choice::CostList2, "大渥岑印刷", ExportTable::Three},
        {query::choice::CostList2, "渥", ExportTable::Three},
        {query::choice::CostList2, "", ExportTable::Three},
        {query::choice::Brief, "渥岑", ExportTable::Five},
        {query::choice::Turnover, "宏遠", ExportTable::None},
    };
    // The choice and company are streamed so that a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(tableForChoice(c.choice, c.company), c.expected) << c.choice << " " << c.company;
}

TEST_F(ExportDialogTest, AChoiceWithoutATableShowsNothingAndWritesNothing)
{
    // Removed first, so a file left by an earlier run cannot fail the check that nothing is
    // written.
    const std::string path = (std::filesystem::temp_directory_path() / "kelvora-excel-choice0.xlsx").string();
    std::filesystem::remove(path);
    // Turnover maps to ExportTable::None, so the press finds no export to run.
    query::criteria().ReportChoice = query::choice::Turnover;
    ExportDialog dialog;   // the real exports
    dialog.controls().txt存放Excel檔路徑->setText(QString::fromStdString(path));
    dialog.controls().scmd開始->click();
    // No message at all, not even a refusal or a no-data note.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(dialog.controls().scmd開始->isEnabled());
}

TEST_F(ExportDialogTest, RegisteredForTheOutputRun)
{
    // Cleared before and after, so the registration seen is only the one registerExcelOutputs
    // makes and none leaks into other tests.
    query::OutputRegistry::instance().clear();
    registerExcelOutputs();
    EXPECT_TRUE(query::OutputRegistry::instance().hasExportDialog());
    query::OutputRegistry::instance().clear();
}

TEST_F(ExportDialogTest, LooksLikeTheForm)
{
    ExportDialog dialog;
    dialog.show();
    // Lets the shown dialog lay out before its geometry is read.
    QApplication::processEvents();
    const char* out = std::getenv("KELVORA_GRAB_DIR");
    // A screenshot is saved only when KELVORA_GRAB_DIR is set; none of the checks below depend on
    // it.
    if (out) dialog.grab().save(QString::fromUtf8(out) + QStringLiteral("/export_dialog.png"));
    const auto& c = dialog.controls();
    // 8955 x 3330 twips at 96 dpi.
    EXPECT_EQ(dialog.size(), QSize(597, 222));
    EXPECT_EQ(c.scmd開始->geometry(), QRect(320, 152, 113, 41));
    EXPECT_EQ(c.scmd離開->geometry(), QRect(444, 152, 113, 41));
    EXPECT_EQ(c.txt存放Excel檔路徑->geometry().topLeft(), QPoint(12, 72));
    // Because it is not auto-default, taking focus does not make the start button the one that
    // Enter presses.
    EXPECT_FALSE(c.scmd開始->autoDefault());
}

}  // namespace
}  // namespace kelvora::excel
