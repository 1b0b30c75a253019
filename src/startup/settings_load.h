#pragma once
// Loads the signed-on user, rights, groups, company name and system options.
#include <string>

namespace kelvora::startup {

struct SharedValues;

struct SettingsLoadInputs {
    std::string argumentText;   // the command line (command_line.h)
    std::string launchToken;    // installation setting; empty never matches
    std::string machineName;    // COMPUTER of this workstation's SYSLOAD row
};

// One load over one connection opened with values.ConnectionString, in this
// order: the tags of the line (with the token) or the first administrator of
// 使用者資料 (without), EMPLOYEE, COMPANY, COMPANY1, COMPANY2, SYSTEM,
// SYSTEM1, 使用者資料, 使用者資料明細, SYSOS, 啟用發送EAMIL, SYSLOAD. A read
// takes its columns from the first row, keeps the values when there is none.
// No 使用者資料明細 row for CurrentUserName is such a failure, the rights
// staying "not loaded" (shared_values.h), except for the administrator
// (the -AD= user), whose rights are then empty. Any failure stops the load
// where it happens: the values stored before stay,
// later ones keep their initial values, and the failure's description is
// shown with the title "取得系統相關設定資料錯誤". `mode` 0 skips the user part.
// Returns false when the load stopped early.
bool LoadSystemSettings(int mode, const SettingsLoadInputs& inputs, SharedValues& values);

}  // namespace kelvora::startup
