// The whole road: 成本分析簡表 on the main window, 轉Excel檔, the export
// dialog's 開始轉檔, a workbook at the path, and 回前畫面.
#include "excel/excel_outputs.h"
#include "excel/export_dialog.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "query/main_window.h"
#include "query/modal_dialog_driver.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace kelvora::excel {
namespace {

// Runs the whole path from the main window to a saved workbook: report choice 4 with a date range,
// the convert button, the export dialog met as a modal, its start and exit buttons, and then the
// messages and file left behind. registerExcelOutputs fills the output registry and an OutputRun
// is installed as the runner, so the button reaches the dialog; both are undone before the final
// checks. Criteria and shared values are reset at both ends, because this test has no fixture to
// do it.
TEST(ExportRoad, BriefListFromTheMainWindowToAWorkbook)
{
    query::resetCriteria();
    startup::resetShared();
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    ui::ScopedRecordedMessages messages;
    kelvora::test::TempDatabase db;
    // One work order has zero cost. The company name is stored with blanks around it, which the
    // output run trims, as the company check at the end shows.
    db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
            "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
            "insert into COMPANY (COMPANY) values (' 宏遠印刷 ');"
            "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], QTY, AMT1, COST, FDATE) values "
            "('W0001', '一般', '1131202', 'C1', '', 'E1', '月曆', 100, 1000, 750, ''),"
            "('W0002', '一般', '1131203', 'C1', '', 'E1', '卡片', 50, 400, 0, '');");
    auto& sv = startup::shared();
    sv.ConnectionString = db.connectionString();
    sv.WorkstationId = "PC1\\ann";
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    sv.ExcelFolder = db.folder();   // no trailing "/": the dialog adds one
    sv.ExcelFileExt = ".xlsx";

    query::OutputRegistry::instance().clear();
    registerExcelOutputs();
    query::OutputRun run;
    query::setOutputRunner(&run);

    // The database folder, the one '/' the dialog adds, the report name stamped with the fixed
    // date, and the .xlsx extension set above.
    const std::string expected = db.folder() + "/成本分析一覽表-1131214.xlsx";
    {
        query::MainWindow window;
        window.setProgramEnd([](bool) {});
        window.show();
        const auto& c = window.controls();
        // Index 4 is the brief-list choice, whose export is table five.
        c.sopt查詢條件[4]->click();
        c.txt日期_起->setText(QStringLiteral("1131201"));
        c.txt日期_末->setText(QStringLiteral("1131231"));
        ASSERT_TRUE(c.ssc轉Excel檔->isEnabled());

        bool dialogSeen = false;
        // Registered before the click. It runs once the dialog is modal, presses start, checks
        // that the dialog stays open, then leaves, which lets the click below return.
        query::testing::whenModal<ExportDialog>([&](ExportDialog* dialog) {
            dialogSeen = true;
            EXPECT_EQ(dialog->controls().txt存放Excel檔路徑->text().toStdString(), expected);
            dialog->controls().scmd開始->click();
            EXPECT_TRUE(dialog->isVisible());   // stays open after the export
            dialog->controls().scmd離開->click();
        });
        c.ssc轉Excel檔->click();
        EXPECT_TRUE(dialogSeen);
    }
    // Uninstalled only after the window's scope has ended, so the window never holds a runner that
    // is gone.
    query::setOutputRunner(nullptr);
    query::OutputRegistry::instance().clear();

    ASSERT_FALSE(messages.messages.empty());
    // Only the last message is checked, so earlier ones do not matter; on failure its text is
    // streamed to show what was reported instead.
    EXPECT_EQ(messages.messages.back().title, QStringLiteral("轉Excel成功"))
        << messages.messages.back().text.toStdString();
    EXPECT_EQ(messages.messages.back().text, QStringLiteral("檔案存放在：") + QString::fromStdString(expected));
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_EQ(startup::shared().CompanyName, "宏遠印刷");   // read again by the output run
    query::resetCriteria();
    startup::resetShared();
}

}  // namespace
}  // namespace kelvora::excel
