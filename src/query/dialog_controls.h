#pragma once
// Building blocks of the query screen's windows (the main window, the
// work-order range and gross-profit dialogs, the pickers): the dialogs'
// window style, the fonts, colours and controls placed in twips.
#include <QDialog>
#include <QFont>

class QCheckBox;
class QColor;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::query {

// 新細明體 (mapped to the installed Ming face) at `points`.
QFont dialogMingFont(double points, bool bold = false);

// Left, Top, Width, Height in twips at the screen's dpi.
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Left, Top in twips; the widget takes the size of its content.
void placeTwipsSized(QWidget* widget, int left, int top);
// A window whose client area is width x height twips, not resizable.
void fixClientSizeTwips(QWidget* window, int width, int height);
// The colour of the widget's text (window, button and edit text alike).
void setTextColour(QWidget* widget, const QColor& colour);

// A dialog with a fixed tool-window border, a caption and nothing else: no
// system menu, no close, minimise or maximise button, no taskbar entry.
// Esc does nothing (it is no cancel key) and Enter presses no button: a
// dialog closed in any other way than its own buttons reports Rejected.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    // The window `objectName` with `caption`, the dialogs' 12-point font and
    // a client area of width x height twips.
    ToolDialog(QWidget* parent, const char* objectName, const char* caption, int width,
               int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The start of loading, once the controls stand: empties them, centres
    // the window and sets exchange().DialogOK to false.
    void clearForLoad();
};

// The controls, with the dialogs' fonts. None of the buttons is a default
// button, so Enter never clicks one. A text box's `maxLength` limits what
// the user types, not what the program sets.
QGroupBox* dialogFrame(QWidget* parent, int left, int top, int width, int height);
QLabel* dialogLabel(QWidget* parent, const char* name, const char* caption, int left, int top);
QLineEdit* dialogTextBox(QWidget* parent, const char* name, int left, int top, int width,
                         int height, int maxLength);
QPushButton* dialogButton(QWidget* parent, const char* name, const char* caption, int left,
                          int top, int width, int height);
QCheckBox* dialogCheckBox(QWidget* parent, const char* name, const char* caption, int left,
                          int top, int width, int height);

}  // namespace kelvora::query
