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
                    // Not while another modal window stands over it; a
                    // hidden window may still count as the active one.
                    const QWidget* modal = QApplication::activeModalWidget();
                    const QWidget* active = QApplication::activeWindow();
                    if (window && window->isVisible() && (!modal || modal == window)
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
