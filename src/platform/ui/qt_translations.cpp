/*
 * Installs Qt's Traditional Chinese translations, from Qt's translations directory, into the
 * running application at most once.
 */
#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelvora::ui {

bool installQtTranslations()
{
    static bool installed = false;
    if (installed) return true;
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A failed load leaves installed false, so a later call tries again.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = true;
    return true;
}

}  // namespace kelvora::ui
