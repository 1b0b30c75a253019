#pragma once
// Puts every built cost report layout into the output registry under its
// layout name, so the output run can open it. Called once by the program
// at start-up.
namespace kelvora::reports {

void registerReportOutputs();

}  // namespace kelvora::reports
