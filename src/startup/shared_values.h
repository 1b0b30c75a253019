#pragma once
// The values start-up owns: where the database is, who is signed on, the
// rights, the company and system settings. They are set once while the
// program starts and only read afterwards, except CompanyName (read again
// before every output) and MainWindowHandle (set by the main window at its
// first activation).
//
// Text choice: every text here is a std::string holding UTF-8. They travel
// into SQL parameters (kelvora::db takes std::string) far more often than
// onto the screen; windows convert with QString::fromStdString where they
// show one.
#include <array>
#include <string>

namespace kelvora::startup {

struct SharedValues {
    // --- Where the program and its database are -------------------------
    // The executable's folder with exactly one trailing "/".
    std::string ProgramFolder;
    // Computer name + "\" + logon user name: the key of this workstation's
    // rows (SYSUSER1, SYSLOAD, the work tables' PID and IDUSER columns).
    std::string WorkstationId;
    // Folder of the temporary file TOLM.TXT, one trailing "/".
    std::string TempFolder;
    // Folder put in front of "TOLM.mdb" (one trailing "/" unless TOLM.DSN
    // named a folder without one).
    std::string DatabaseFolder;
    // The character after "SITE=" in TOLM.DSN, or empty.
    std::string SiteCode;
    // "Provider=...;Data Source=<DatabaseFolder>TOLM.mdb;Jet OLEDB:Database
    // Password=<password>", a value quoted where it needs it
    // (BuildConnectionString). Holds the password: never show or log it.
    std::string ConnectionString;

    // --- The signed-on user (from the launcher's command line) ------------
    std::string CurrentUserName;     // "-NAME="
    std::string AdminUserName;       // "-AD="
    std::string EmployeeId;          // "-ID="
    std::string ExcelFileExt;        // "-XLS=", with its leading dot
    // "-PID=": the launcher's process id (a number; 0 when none was given
    // or the load stopped before it). Test it with os::launcherCheck().
    double LauncherWindow = 0;
    // Our own process id, set by the main window at its first activation;
    // written to SYSUSER1.LPID so the launcher can test us.
    double MainWindowHandle = 0;

    // --- From the database -------------------------------------------------
    // GROUP, GROUP1 .. GROUP19 of the user's EMPLOYEE row, as stored (codes); empty where none.
    // Read only through BuildGroupFilter (group_filter.h).
    std::array<std::string, 20> EmployeeGroups;
    // 成本分析細部 of the user's 使用者資料明細 row: flag characters counted
    // from 1; character 9 "1" = own records only, 20 "1" = no Excel export.
    // Use the helpers below rather than reading characters yourself.
    std::string CostRights;
    // False until the settings load has read the user's row of CostRights. A
    // load that stopped earlier (a database error, or no row for the user)
    // leaves the rights "not loaded": the helpers below then restrict a
    // non-administrator.
    bool CostRightsLoaded = false;
    std::string CompanyName;         // COMPANY.COMPANY, trimmed
    std::string ProfitPercentOption; // SYSTEM.ITEM18: numeric value != 0 = margins on sales
    std::string UseCompletionDate;   // SYSTEM.ITEM28: "1" = FDATE is the date column
    std::string UseDeliveryDate;     // SYSTEM.ITEM29: "1" = 送貨日期 (when ITEM28 is not "1")
    // SYSLOAD.EXCEL of this workstation, or the home folder with one
    // trailing "/" when that is empty or names no folder that exists here
    // (a Windows path, a missing folder). Taken as stored: no "/" is added.
    std::string ExcelFolder;

    // --- Installation -------------------------------------------------------
    // The program's title in the suite: SYSUSER1.FUNC of our open-program row.
    std::string ProgramTitle;

    // --- Picker grid colours: colour numbers (red + 256*green + 65536*blue)
    // as decimal text. Convert with ui::vbColor(std::stoul(...)) or
    // ui::vbColorText(...) (twips.h). Empty until start-up sets them.
    std::string GridBackColorBkg;     // area behind the cells
    std::string GridBackColor;        // cells
    std::string GridHeaderBackColor;  // header back colour
    std::string GridHeaderForeColor;  // header fore colour
    std::string GridSelBackColor;     // selected cell back colour
    std::string GridSelForeColor;     // selected cell fore colour
    std::string GridLineColor;        // grid lines
    // Sets the seven colours above to the program's fixed picker colours.
    void setPickerGridColours();

    // --- Rights -------------------------------------------------------------
    // The signed-on user is the administrator: names equal (case-sensitive)
    // and not empty; an empty name is never the administrator.
    bool isAdministrator() const
    {
        return !CurrentUserName.empty() && CurrentUserName == AdminUserName;
    }
    // Character `position` (counted from 1) of CostRights is "1".
    bool costRightFlag(std::size_t position) const
    {
        return position >= 1 && CostRights.size() >= position && CostRights[position - 1] == '1';
    }
    // A non-administrator restricted to own records: character 9 is "1", or
    // the rights were not loaded. Drives OwnRecordsClause and the hidden
    // salesperson box of the main window.
    bool ownRecordsOnly() const
    {
        return !isAdministrator() && (!CostRightsLoaded || costRightFlag(9));
    }
    // The customer picker lists own customers only: character 9 is "1" for
    // every user, the administrator too; a non-administrator also while the
    // rights were not loaded.
    bool customerPickerOwnOnly() const
    {
        return costRightFlag(9) || (!isAdministrator() && !CostRightsLoaded);
    }
    // The user may write Excel workbooks: the administrator always; anybody
    // else only when the rights were loaded and character 20 is not "1".
    bool mayExportExcel() const
    {
        return isAdministrator() || (CostRightsLoaded && !costRightFlag(20));
    }
};

// The one instance, shared by every window, report and export.
SharedValues& shared();
// Puts every value back to its initial state (tests; start-up of a run).
void resetShared();

}  // namespace kelvora::startup
