#include "platform/ui/form_helpers.h"

#include "platform/ui/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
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

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double dpi = screenDpi();
    const QRect area = screen->geometry();
    // The form's outer size, frame included, as the original measured it.
    const QSize outer = form->frameGeometry().size();
    const QPoint twips = centerFormTwips(pixelsToTwips(area.width(), dpi),
                                         pixelsToTwips(area.height(), dpi),
                                         pixelsToTwips(outer.width(), dpi),
                                         pixelsToTwips(outer.height(), dpi));
    form->move(area.topLeft() + twipsToPixels(twips, dpi));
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
