/*
 * Holds one process-wide factory in a function-local static, created on first use; setting it
 * replaces it, and reading it returns a reference.
 */
#include "startup/main_window_factory.h"

#include <QWidget>

namespace kelvora::startup {
namespace {
MainWindowFactory& installed()
{
    static MainWindowFactory factory;
    return factory;
}
}  // namespace

void setMainWindowFactory(MainWindowFactory factory) { installed() = std::move(factory); }

const MainWindowFactory& mainWindowFactory() { return installed(); }

}  // namespace kelvora::startup
