#pragma once
// A window becomes the active window again when the modal window over it
// closes, as a desktop does for the owner of a modal window. Without a window manager nothing would activate it: no window
// would take the keys, and the first click would go to activating it.
class QObject;
class QWidget;

namespace kelvora::ui {

// Installs that behaviour on the top-level `window`. When a modal window
// over it closes and no shown window of the program is active, it asks to be
// activated (its activation then gives the focus back to its own focus
// control). The filter is a child of the window.
QObject* installActivateAfterModal(QWidget* window);

}  // namespace kelvora::ui
