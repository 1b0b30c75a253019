#pragma once
// A logout or a kill (SIGTERM, SIGHUP) closes the main window normally, so
// its open-program record is removed as when the user leaves. The signal
// handler only writes a byte to a pipe and asks the work under way to let
// events through at its next step (report/run_progress.h); the window is
// closed from the event loop when the pipe becomes readable. When that is
// inside work the user waits for (a report run, a print, an export), the
// work is stopped first: it ends as on a failure, without a box, and the
// window closes once it has.
class QWidget;

namespace kelvora::query {

// Installs the handlers once per process and makes `window` the one they
// close (a later call names a new window). The window is not owned. While
// no window is named (nullptr, or the window is gone), a signal ends every
// running event loop, so a message box shown before the main window closes
// and the program ends as when the user closes it.
void closeOnTerminationSignals(QWidget* window);

// Whether such a signal came while no window was named: start-up then
// ends the program instead of running the main window it may have shown.
bool terminationSignalled();

}  // namespace kelvora::query
