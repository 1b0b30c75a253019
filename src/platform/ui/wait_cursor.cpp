/*
 * Sets the wait cursor for the object's lifetime and restores it once, through restore() or the
 * destructor.
 */
#include "platform/ui/wait_cursor.h"

#include "platform/ui/form_helpers.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvora::ui {

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
    DoEvents();
}

WaitCursor::~WaitCursor() { restore(); }

void WaitCursor::restore()
{
    if (active_) {
        QGuiApplication::restoreOverrideCursor();
        // Cleared so the destructor does not restore a second time.
        active_ = false;
    }
}

}  // namespace kelvora::ui
