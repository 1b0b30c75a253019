#pragma once
// This program's row in SYSUSER1 (ID, FUNC, LPID): which programs of the
// suite are open on a workstation.
#include <string>

namespace kelvora::startup {

// Lets pending events run once, opens a connection, and when the launcher
// runs, writes the row (id, func) with LPID = windowHandle: the existing row
// gets the new handle, none is added when there is one. Nothing is written
// when the launcher is gone. `launcherRuns` is the caller's one answer of
// os::launcherCheck() for LauncherWindow, which it also uses to decide
// whether the program ends: asked twice, a launcher that ends in between
// would leave a row behind. Failures show their text with the title
// "記錄已開啟程式錯誤" (an unopenable database also while the launcher is
// gone); the caller goes on.
void RegisterOpenProgram(const std::string& id, bool launcherRuns, double windowHandle,
                         const std::string& func);
// The launcher's handle is no answer: ask os::launcherCheck() once and pass
// what it said.
void RegisterOpenProgram(const std::string& id, double launcherWindow, double windowHandle,
                         const std::string& func) = delete;
// Deletes the rows of workstation id: only program func's, or all of them
// with allRows. Failures show their text with the title "刪除已開啟程式錯誤".
void UnregisterOpenProgram(const std::string& id, const std::string& func, bool allRows);

// The same on an explicit connection string (both above use
// shared().ConnectionString).
void RegisterOpenProgram(const std::string& connectionString, const std::string& id,
                         bool launcherRuns, double windowHandle, const std::string& func);
void RegisterOpenProgram(const std::string& connectionString, const std::string& id,
                         double launcherWindow, double windowHandle, const std::string& func) = delete;
void UnregisterOpenProgram(const std::string& connectionString, const std::string& id,
                           const std::string& func, bool allRows);

}  // namespace kelvora::startup
