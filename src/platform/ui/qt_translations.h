#pragma once
// Qt's own texts (the buttons of a message box, the file chooser's labels)
// in the program's language, Traditional Chinese, whatever the user's
// locale: the program speaks no other.
namespace kelvora::ui {

// Loads Qt's Traditional Chinese translations into the running application
// (once; later calls do nothing). Returns whether they were found: the
// setup installs them (qt6-translations-l10n).
bool installQtTranslations();

}  // namespace kelvora::ui
