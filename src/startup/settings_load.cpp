#include "startup/settings_load.h"

#include "platform/db/connection.h"
#include "platform/failures/failure_texts.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "platform/values/value_text.h"
#include "startup/command_line.h"
#include "startup/shared_values.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace kelvora::startup {
namespace {

// Leading and trailing spaces removed (spaces only, as the line is given).
std::string trimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// One read: the statement's first row, or none.
std::optional<db::Recordset> readFirst(db::Connection& connection, std::string_view sql,
                                       const db::Params& params = {})
{
    db::Recordset rows = connection.query(sql, params);
    if (rows.recordCount() == 0)
        return std::nullopt;
    rows.moveFirst();
    return rows;
}

// A database value as text (null as ""), blanks trimmed.
std::string fieldText(const db::Recordset& row, std::string_view column)
{
    return values::trimBlanks(row.field(column).toText());
}

void readGroups(const db::Recordset& row, SharedValues& values)
{
    // All twenty are read before any is stored: a missing column leaves them as they were.
    // The codes as stored: the query compares them with salesperson codes.
    std::array<std::string, 20> groups;
    for (int column = 0; column < 20; ++column)
        groups[static_cast<std::size_t>(column)] =
            row.field(column == 0 ? std::string("GROUP") : "GROUP" + std::to_string(column))
                .trimmedBlanks()
                .toStoredText();
    values.EmployeeGroups = groups;
}

void loadUser(const SettingsLoadInputs& inputs, SharedValues& values, db::Connection& connection)
{
    values.AdminUserName.clear();
    values.CurrentUserName.clear();
    values.EmployeeId.clear();
    values.EmployeeGroups = {};
    const std::string line = trimSpaces(inputs.argumentText);
    if (containsLaunchToken(line, inputs.launchToken)) {
        cutLaunchTags(line, values);
        // The groups of the employee the launcher named; the leaving date
        // plays no part here.
        if (auto row = readFirst(connection, "select * from [EMPLOYEE] where ID = ?",
                                 {values.EmployeeId}))
            readGroups(*row, values);
        return;
    }
    // Without the token the program ends right after the load; the reads
    // still run, so a broken database shows its error first.
    values.ExcelFileExt = ".xlsx";
    if (auto row = readFirst(connection, "select * from [使用者資料] where 管理者 = 'Y'")) {
        values.CurrentUserName = fieldText(*row, "使用者");
        values.AdminUserName = values.CurrentUserName;
    }
    if (auto row = readFirst(connection,
                             "select * from [EMPLOYEE] where NAME = ? and "
                             "iif(ODATE is null,'',ODATE) = '' ",
                             {values.CurrentUserName})) {
        const std::string id = fieldText(*row, "ID");
        readGroups(*row, values);
        values.EmployeeId = id;
    }
}

}  // namespace

bool LoadSystemSettings(int mode, const SettingsLoadInputs& inputs, SharedValues& values)
{
    ui::WaitCursor wait;
    try {
        db::Connection connection(values.ConnectionString);
        if (mode != 0)
            loadUser(inputs, values, connection);

        if (auto row = readFirst(connection, "select * from [COMPANY] "))
            values.CompanyName = fieldText(*row, "COMPANY");
        // Tables this program does not use; read in their place all the same.
        readFirst(connection, "select * from [COMPANY1] ");
        readFirst(connection, "select * from [COMPANY2] ");

        if (auto row = readFirst(connection, "select * from [SYSTEM] ")) {
            const std::string profit = fieldText(*row, "ITEM18");
            const std::string completion = fieldText(*row, "ITEM28");
            const std::string delivery = fieldText(*row, "ITEM29");
            values.ProfitPercentOption = profit;
            values.UseCompletionDate = completion;
            values.UseDeliveryDate = delivery;
        }
        readFirst(connection, "select * from [SYSTEM1] ");
        readFirst(connection, "select * from [使用者資料] where 使用者 = ?", {values.CurrentUserName});

        // A user without a rights row is an unknown, not a user without
        // limits: the load stops here like a failed read, and the rights
        // stay "not loaded". The administrator (-AD=) is none: no right
        // limits the administrator, and an empty rights text leaves the
        // customer picker's own-customers rule off.
        auto rights = readFirst(connection, "select * from [使用者資料明細] where 使用者 = ?",
                                {values.CurrentUserName});
        if (!rights && !values.isAdministrator())
            throw std::runtime_error("使用者資料明細沒有這位使用者的權限資料\n使用者："
                                     + values.CurrentUserName);
        values.CostRights = rights ? fieldText(*rights, "成本分析細部") : std::string();
        values.CostRightsLoaded = true;

        readFirst(connection, "select * from [SYSOS] ");
        readFirst(connection, "select * from [啟用發送EAMIL] ");

        if (auto row = readFirst(connection, "select * from [SYSLOAD] where ID = ? and COMPUTER = ? ",
                                 {values.WorkstationId, inputs.machineName}))
            values.ExcelFolder = fieldText(*row, "EXCEL");
        return true;
    } catch (const std::exception& error) {
        wait.restore();
        ui::UserMessages::current().show(failures::failureText(error),
                                         ui::MessageIcon::Critical,
                                         QStringLiteral("取得系統相關設定資料錯誤"));
        return false;
    }
}

}  // namespace kelvora::startup
