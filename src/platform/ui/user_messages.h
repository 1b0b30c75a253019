#pragma once
// Message boxes go through one service, so tests can record them instead of
// blocking on a modal box.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace kelvora::ui {

enum class MessageIcon { Critical, Exclamation, Information, Question };

// A detail line keeps this many characters; a longer one is cut there and
// ends in "…".
inline constexpr int DetailLineLimit = 400;
// At most this many detail lines are shown; "…" stands for the rest.
inline constexpr int DetailLineCount = 40;

// The text as a box shows it: the first line, the program's own sentence,
// whole; every later line, a detail (a name, a path, the database's text),
// cut after DetailLineLimit characters with "…", and no more than
// DetailLineCount of them.
QString fittedMessageText(const QString& text);

// A passing window tells of work under way (the progress window) and goes
// away when the work is done or interrupted. While it is open it is
// registered here: no box takes it as its parent, and it is closed through
// `close` before any box is made, so a box never stands over a window that
// is about to vanish.
void registerPassingWindow(QWidget* window, std::function<void()> close);
void unregisterPassingWindow(QWidget* window);
// Closes every passing window (the boxes do this first).
void closePassingWindows();

// The window a box (or another modal window of a run) opens over: the modal
// window on top or else the active window, as long as it is not a passing
// window; else the main window or another top-level window that stays.
// nullptr when there is none.
QWidget* messageParent();

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // Shows text with the icon and title, modally, and returns when closed.
    // The text is shown as plain text, fitted (fittedMessageText), and the
    // box never stands taller or wider than its screen: detail lines are
    // left out from the end until it fits.
    // The pointer is the normal one while a message is up, also when long
    // work has set the hourglass; the hourglass comes back afterwards.
    // Passing windows are closed first; the box's parent is messageParent().
    void show(const QString& text, MessageIcon icon, const QString& title);
    // Asks yes or no; true for yes. The pointer as for show().
    bool ask(const QString& text, const QString& title);

    // The service in use; a QMessageBox one unless a test installed another.
    static UserMessages& current();
    // Installs a service (not owned); nullptr restores the default.
    static void install(UserMessages* messages);
    // From now on no box is shown: show() returns at once and ask() answers
    // no. For a program that ends because its user has logged out, with no
    // one left to close a box.
    static void silence();

protected:
    virtual void present(const QString& text, MessageIcon icon, const QString& title) = 0;
    virtual bool question(const QString& text, const QString& title) = 0;
};

// Records every message; answers ask() with `answer`. For tests.
class RecordedMessages : public UserMessages {
public:
    struct Message { QString text; MessageIcon icon; QString title; };
    void present(const QString& text, MessageIcon icon, const QString& title) override
    { messages.push_back({text, icon, title}); if (onShow) onShow(messages.back()); }
    bool question(const QString& text, const QString& title) override
    { messages.push_back({text, MessageIcon::Question, title}); return answer; }
    std::vector<Message> messages;
    bool answer = true;
    std::function<void(const Message&)> onShow;
};

// Installs a recorder for the lifetime of the object (tests).
class ScopedRecordedMessages : public RecordedMessages {
public:
    ScopedRecordedMessages() { UserMessages::install(this); }
    ~ScopedRecordedMessages() override { UserMessages::install(nullptr); }
};

}  // namespace kelvora::ui
