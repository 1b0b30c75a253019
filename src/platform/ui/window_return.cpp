#include "platform/ui/window_return.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kelvora::ui {

namespace {

class ActivateAfterModal : public QObject {
public:
    explicit ActivateAfterModal(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowUnblocked) {
            // Queued: the modal window is still on its way out.
            QPointer<QWidget> window = window_;
            QMetaObject::invokeMethod(
                this,
                [window] {
                    // A hidden window may still count as the active one.
                    const QWidget* active = QApplication::activeWindow();
                    if (window && window->isVisible() && !QApplication::activeModalWidget()
                        && (!active || !active->isVisible()))
                        window->activateWindow();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

QObject* installActivateAfterModal(QWidget* window)
{
    return window ? new ActivateAfterModal(window) : nullptr;
}

}  // namespace kelvora::ui
