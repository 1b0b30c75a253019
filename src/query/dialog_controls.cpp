/*
 * Creates the query dialogs' controls and converts twip positions and sizes into pixels at the
 * screen's dpi. Each control helper names the widget, sets the Ming font and places it, and the
 * widget is owned by `parent` through Qt's parent-child rule. ToolDialog fixes its client size in
 * twips. clearForLoad has to run after the controls exist, because it empties them and resets
 * exchange().DialogOK.
 */
#include "query/dialog_controls.h"

#include "platform/ui/fonts.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/key_filters.h"
#include "platform/ui/twips.h"
#include "query/query_criteria.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvora::query {

namespace {

// The blue used for every label and check-box caption.
const QColor LabelBlue(0, 0, 255);

// Names `control`, gives it `font` and places it at Left, Top, Width,
// Height twips.
template <typename Control>
Control* placedControl(Control* control, const char* name, const QFont& font, int left, int top,
                       int width, int height)
{
    control->setObjectName(QString::fromUtf8(name));
    control->setFont(font);
    placeTwips(control, left, top, width, height);
    return control;
}

}  // namespace

QFont dialogMingFont(double points, bool bold)
{
    return ui::mingFont(points, bold);
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(ui::twipsRect(left, top, width, height, ui::screenDpi()));
}

void placeTwipsSized(QWidget* widget, int left, int top)
{
    // Size first, then move: the widget takes the size of its content, and only its top-left
    // corner comes from the twips.
    widget->adjustSize();
    widget->move(ui::twipsToPixels(QPoint(left, top), ui::screenDpi()));
}

void fixClientSizeTwips(QWidget* window, int width, int height)
{
    window->setFixedSize(ui::twipsToPixels(QSize(width, height), ui::screenDpi()));
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Sets the roles Qt uses for label, button and edit text, so one call colours a label, a check
    // box or a text box alike.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

ToolDialog::ToolDialog(QWidget* parent, const char* objectName, const char* caption, int width,
                       int height)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setSizeGripEnabled(false);
    setObjectName(QString::fromUtf8(objectName));
    setWindowTitle(QString::fromUtf8(caption));
    setFont(dialogMingFont(12));
    fixClientSizeTwips(this, width, height);
}

void ToolDialog::clearForLoad()
{
    ui::ClearFormControls(this);
    ui::CenterForm(this);
    // DialogOK starts out false, so a dialog left without going through its OK path reports no
    // choice.
    exchange().DialogOK = false;
}

void ToolDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Esc and press the default button on Enter;
    // neither key does anything here (Enter moves the focus on, see the
    // controls' own handling).
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QGroupBox* dialogFrame(QWidget* parent, int left, int top, int width, int height)
{
    return placedControl(new QGroupBox(parent), "Frame1", dialogMingFont(12), left, top, width,
                         height);
}

QLabel* dialogLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(dialogMingFont(12, true));
    label->setAutoFillBackground(false);
    // The label's background is not drawn, so it shows the frame or window behind it.
    label->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(label, LabelBlue);
    placeTwipsSized(label, left, top);
    return label;
}

QLineEdit* dialogTextBox(QWidget* parent, const char* name, int left, int top, int width,
                         int height, int maxLength)
{
    auto* box = placedControl(new QLineEdit(parent), name, dialogMingFont(12), left, top, width,
                              height);
    // A typing limit: a pick or a default longer than it stays whole.
    ui::installTypingLimit(box, maxLength);
    return box;
}

QPushButton* dialogButton(QWidget* parent, const char* name, const char* caption, int left,
                          int top, int width, int height)
{
    auto* button = placedControl(new QPushButton(QString::fromUtf8(caption), parent), name,
                                 dialogMingFont(12), left, top, width, height);
    // In a QDialog a push button is auto-default unless told otherwise, which would let Enter
    // click the button that has focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QCheckBox* dialogCheckBox(QWidget* parent, const char* name, const char* caption, int left,
                          int top, int width, int height)
{
    auto* box = placedControl(new QCheckBox(QString::fromUtf8(caption), parent), name,
                              dialogMingFont(12, true), left, top, width, height);
    setTextColour(box, LabelBlue);
    return box;
}

}  // namespace kelvora::query
