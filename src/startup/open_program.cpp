/*
 * Records and removes this program's SYSUSER1 rows. Each call opens its own connection. A failure
 * caught as std::exception becomes a critical message, and the call returns normally. The short
 * forms pass shared().ConnectionString to the long ones.
 */
#include "startup/open_program.h"

#include "platform/db/connection.h"
#include "platform/failures/failure_texts.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/user_messages.h"
#include "startup/shared_values.h"

#include <QString>

#include <exception>

namespace kelvora::startup {

void RegisterOpenProgram(const std::string& connectionString, const std::string& id,
                         bool launcherRuns, double windowHandle, const std::string& func)
{
    ui::DoEvents();
    try {
        // Opened before the launcher's answer counts: a database that cannot
        // be opened is reported even when the launcher is gone.
        db::Connection connection(connectionString);
        // This is checked only after the connection opened: with the launcher gone no row is
        // written, but a failed open has already thrown and is shown.
        if (!launcherRuns)
            return;
        const db::Recordset rows = connection.query(
            "select top 1 * from [SYSUSER1] where ID = ? and FUNC = ? ", {id, func});
        // When a row for ID and FUNC exists only its LPID is updated, so repeated starts add no
        // rows; otherwise one row is inserted.
        if (rows.recordCount() == 0)
            connection.execute("insert into [SYSUSER1] (ID, FUNC, LPID) values (?, ?, ?)",
                               {id, func, windowHandle});
        else
            connection.execute("update [SYSUSER1] set LPID = ? where ID = ? and FUNC = ? ",
                               {windowHandle, id, func});
    } catch (const std::exception& error) {
        ui::UserMessages::current().show(failures::failureText(error),
                                         ui::MessageIcon::Critical,
                                         QStringLiteral("記錄已開啟程式錯誤"));
    }
}

void UnregisterOpenProgram(const std::string& connectionString, const std::string& id,
                           const std::string& func, bool allRows)
{
    ui::DoEvents();
    try {
        db::Connection connection(connectionString);
        // With allRows every program's row of the workstation id goes; otherwise only the row of
        // func.
        if (allRows)
            connection.execute("delete from [SYSUSER1] where ID = ? ", {id});
        else
            connection.execute("delete from [SYSUSER1] where ID = ? and FUNC = ? ", {id, func});
    } catch (const std::exception& error) {
        ui::UserMessages::current().show(failures::failureText(error),
                                         ui::MessageIcon::Critical,
                                         QStringLiteral("刪除已開啟程式錯誤"));
    }
}

void RegisterOpenProgram(const std::string& id, bool launcherRuns, double windowHandle,
                         const std::string& func)
{
    RegisterOpenProgram(shared().ConnectionString, id, launcherRuns, windowHandle, func);
}

void UnregisterOpenProgram(const std::string& id, const std::string& func, bool allRows)
{
    UnregisterOpenProgram(shared().ConnectionString, id, func, allRows);
}

}  // namespace kelvora::startup
