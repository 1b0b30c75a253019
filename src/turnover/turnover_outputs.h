#pragma once
// Puts the turnover rebuild and the turnover summary report into the output
// registry, through which the main window's output run reaches them for
// report choice 0. The application calls this once at start-up.
namespace kelvora::turnover {

void registerTurnoverOutputs();

}  // namespace kelvora::turnover
