#pragma once
// Key handling of the input boxes: character filters by mode, upper-casing,
// select-all on focus and Enter moving to the next control. Each is an
// event filter installed on a widget; the filters also apply to text that
// is pasted, dropped or committed by an input method, so a box never holds
// a character its mode refuses. What the user enters passes the box's rules
// first and its typing limit after them, in whatever order they were
// installed: pasting a text gives what typing its characters one by one
// gives.
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace kelvora::ui {

inline constexpr int KeyBackspace = 8;
inline constexpr int KeyEnter = 13;

// The key code to use for a typed character code `keyAscii` in `mode`, or 0
// to drop it. Modes: 1 digits and "-"; 2 letters, upper-cased; 3 digits "."
// "-"; 4 digits "." "*" "-"; 5 digits "." "+" "-"; 6 "Y" or "N", upper-cased;
// 7 "1" or "2". Backspace (8) and Enter (13) always pass; any other mode
// passes every key unchanged.
int FilterKeyAscii(int keyAscii, int mode);
// The code of the character's upper-case form; caseless characters
// (digits, signs, CJK) come back unchanged.
int UpperKeyAscii(int keyAscii);
// Selects the whole text of the box.
void SelectAllText(QLineEdit* box);
// Whether `event` is the Enter key (main or keypad) held with no Shift,
// Ctrl, Alt or Meta.
bool isPlainEnter(const QKeyEvent* event);

// `text` with the characters mode refuses removed (and upper-cased where the
// mode upper-cases): what the filter makes of pasted or committed text.
QString filterText(const QString& text, int mode);

// Installs on `box` the character filter of `mode` (typed keys, paste,
// drop, input method). The filter is a child of the box.
QObject* installKeyFilter(QLineEdit* box, int mode);
// Installs upper-casing of everything entered into `box`.
QObject* installUpperCase(QLineEdit* box);
// Limits what the user enters into `box` (typing, paste, drop, input
// method) to `maxLength` characters, counted after the box's key rules:
// of the characters an edit inserts, those beyond the room the rest of the
// text leaves are cut. Text the program sets is never cut: beyond the limit
// it stays whole until the user edits it, the user may shorten it, and what
// the user puts in its place obeys the limit. QLineEdit's own length limit
// would also cut the program's text.
QObject* installTypingLimit(QLineEdit* box, int maxLength);
// The limit installTypingLimit gave `box`; 0 when it has none.
int typingLimit(const QLineEdit* box);
// Installs select-all whenever `box` gets the focus.
QObject* installSelectAllOnFocus(QLineEdit* box);
// Installs "Enter moves to the next control" on `widget`: the Enter key
// first reaches the widget (so its own handling runs), then the focus moves
// on as a Tab would.
QObject* installEnterMovesFocus(QWidget* widget);
// The same for every line edit, combo box, check box and option button
// under `form`.
void installEnterMovesFocusOnChildren(QWidget* form);

// Sends keystrokes to the widget that has the focus when the event loop
// next runs, as if typed. Only "{TAB}" (the Tab key) is understood; other
// texts are ignored.
void ShellSendKeys(const QString& keys);

}  // namespace kelvora::ui
