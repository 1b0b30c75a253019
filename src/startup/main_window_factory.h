#pragma once
// The seam through which start-up shows the main window. Start-up never
// links the query screen: the application installs a factory that builds
// it, and start-up calls it once the launch token was found.
#include <functional>
#include <memory>

class QWidget;

namespace kelvora::startup {

// Builds the main window, not yet shown. Start-up shows it modeless and
// keeps it until the program ends, so the window must not delete itself
// (no Qt::WA_DeleteOnClose). Closing it ends the program (the application
// quits when its last window closes).
using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

void setMainWindowFactory(MainWindowFactory factory);
// The installed factory; empty when none was installed.
const MainWindowFactory& mainWindowFactory();

}  // namespace kelvora::startup
