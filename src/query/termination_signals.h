#pragma once
// A logout or a kill (SIGTERM, SIGHUP) closes the main window normally, so
// its open-program record is removed as when the user leaves. The signal
// handler only writes a byte to a pipe; the window is closed from the event
// loop when the pipe becomes readable.
class QWidget;

namespace kelvora::query {

// Installs the handlers once per process and makes `window` the one they
// close (a later call names a new window). The window is not owned.
void closeOnTerminationSignals(QWidget* window);

}  // namespace kelvora::query
