/*
 * Keeps the installed output runner and dialog factory in file-local pointers, not owned; each
 * getter returns nullptr until its setter runs.
 */
#include "query/main_window_seams.h"

namespace kelvora::query {

namespace {
OutputRunner* g_runner = nullptr;
DialogFactory* g_factory = nullptr;
}  // namespace

// A later call replaces the earlier runner, and passing nullptr uninstalls it.
void setOutputRunner(OutputRunner* runner) { g_runner = runner; }
OutputRunner* outputRunner() { return g_runner; }
void setDialogFactory(DialogFactory* factory) { g_factory = factory; }
DialogFactory* dialogFactory() { return g_factory; }

}  // namespace kelvora::query
