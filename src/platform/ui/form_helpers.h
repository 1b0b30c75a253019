#pragma once
// Placement and clearing of the windows.
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

namespace kelvora::ui {

// Left and Top (twips) that centre a form of formWidth x formHeight on a
// screen of screenWidth x screenHeight, 210 twips above the exact centre.
QPoint centerFormTwips(double screenWidth, double screenHeight, double formWidth,
                       double formHeight);
// Places `form` that way on its screen (the primary screen when it has none),
// by its outer size, frame included (placeByFrame).
void CenterForm(QWidget* form);

// Where a window stands, from its outer size (frame included).
using FramePlacement = std::function<QPoint(const QSize& outerSize)>;
// Moves the top-level `form` to place(outer size) now and once more when
// the window manager has framed it: until then its frame is unknown, and
// the frame of the window it belongs to (its parent's window, when framed)
// stands in for it. A later call for the same form replaces the placement.
void placeByFrame(QWidget* form, FramePlacement place);

// Empties every line edit and removes every item of every combo box under
// `form`, in child order, except those whose dynamic property "tag" is
// "-1"; lets pending (non-input) events run after each control. Toolbars
// are never moved here (the Windows-version test has no answer on this
// platform).
void ClearFormControls(QWidget* form);

// Lets pending window events run once, without delivering user input.
void DoEvents();

}  // namespace kelvora::ui
