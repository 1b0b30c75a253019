/*
 * Holds off user input to one window by keeping an application-wide event filter for the life of
 * an InputHold. Presses, wheel turns, input-method text, context menus and drops aimed at the
 * window or any widget inside it are swallowed, and everything else passes.
 */
#include "platform/ui/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kelvora::ui {

namespace {

bool isHeldInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

// An application-wide filter: it sees an event before every filter of the
// control itself and before the window's key preview.
class InputHold::Filter : public QObject {
public:
    explicit Filter(QWidget* window) : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!window_ || !isHeldInput(event->type()) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Only the window itself and widgets inside it lose their input; other windows keep
        // theirs.
        return widget == window_ || window_->isAncestorOf(widget);
    }

private:
    // Becomes null if the window is destroyed, after which every event passes.
    QPointer<QWidget> window_;
};

InputHold::InputHold(QWidget* window)
{
    if (window && QCoreApplication::instance())
        filter_ = new Filter(window);
}

InputHold::~InputHold() { delete filter_; }

}  // namespace kelvora::ui
