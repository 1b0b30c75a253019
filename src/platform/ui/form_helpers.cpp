#include "platform/ui/form_helpers.h"

#include "platform/ui/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kelvora::ui {

QPoint centerFormTwips(double screenWidth, double screenHeight, double formWidth, double formHeight)
{
    // Single precision, as the original computed it; whole twips.
    const float left = (static_cast<float>(screenWidth) - static_cast<float>(formWidth)) / 2.0f;
    const float top =
        (static_cast<float>(screenHeight) - static_cast<float>(formHeight) - 420.0f) / 2.0f;
    return {static_cast<int>(left), static_cast<int>(top)};
}

namespace {

// Whether the window manager has framed the window: a visible top-level
// window whose frame is larger than its client area.
bool isFramed(const QWidget* window)
{
    return window->isVisible() && window->frameGeometry().size() != window->size();
}

// The placement of one form: applied at once with a stand-in frame, then
// again the first time the form shows framed, after which it goes.
class FramedPlacement : public QObject {
public:
    FramedPlacement(QWidget* form, FramePlacement place) : QObject(form), form_(form), place_(std::move(place))
    {
        form->installEventFilter(this);
        apply();
    }

    // Gives way to a later placement of the same form.
    void cancel()
    {
        done_ = true;
        form_->removeEventFilter(this);
        deleteLater();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_) {
            switch (event->type()) {
            case QEvent::Show:
                // Some window managers frame a window without moving it: look
                // again a little later too.
                for (const int ms : {50, 250})
                    QTimer::singleShot(ms, this, [this] { placeIfFramed(); });
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::Resize:
                placeIfFramed();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void apply()
    {
        QSize outer = form_->frameGeometry().size();
        if (!isFramed(form_)) {
            // The frame of the window this one belongs to stands in for its own.
            const QWidget* owner = form_->parentWidget() ? form_->parentWidget()->window() : nullptr;
            if (owner && isFramed(owner))
                outer = form_->size() + (owner->frameGeometry().size() - owner->size());
        }
        const QPoint place = place_(outer);
        if (place != form_->pos())
            form_->move(place);
    }

    void placeIfFramed()
    {
        if (done_ || !isFramed(form_))
            return;
        apply();
        cancel();
    }

    QWidget* form_;
    FramePlacement place_;
    bool done_ = false;
};

}  // namespace

void placeByFrame(QWidget* form, FramePlacement place)
{
    if (!form || !place)
        return;
    // A later placement replaces an earlier one still waiting for the frame.
    for (QObject* child : form->children()) {
        if (auto* earlier = dynamic_cast<FramedPlacement*>(child))
            earlier->cancel();
    }
    new FramedPlacement(form, std::move(place));
}

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    placeByFrame(form, [area](const QSize& outer) {
        // In twips, as the original measured the screen and the form's outer size.
        const double dpi = screenDpi();
        const QPoint twips = centerFormTwips(pixelsToTwips(area.width(), dpi),
                                             pixelsToTwips(area.height(), dpi),
                                             pixelsToTwips(outer.width(), dpi),
                                             pixelsToTwips(outer.height(), dpi));
        return area.topLeft() + twipsToPixels(twips, dpi);
    });
}

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ClearFormControls(QWidget* form)
{
    if (!form)
        return;
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* control : children) {
        if (control->property("tag").toString() != QStringLiteral("-1")) {
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                // The line edit of an editable combo box is cleared with it.
                if (!qobject_cast<QComboBox*>(box->parentWidget()))
                    box->clear();
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                combo->clear();
            }
        }
        DoEvents();
    }
}

}  // namespace kelvora::ui
