#pragma once
// A window that tells how far long work has got (the wait pointer alone
// looks like a hang): from about two seconds into the work it names the
// step under way, "讀取工單資料…" while a run reads its data, then the count
// of pages laid out so far. It offers no cancel. Without a widget
// application (a command-line tool) it shows nothing.
//
// A RunProgress is one step of the work and lives as long as the step.
// Steps nest: the output run's reading holds the window from the click
// and the layout inside it takes it over, so the two seconds count from
// the click. The window is refreshed by pageStarted() and whenever the
// database tells of work (db/work_progress.h), also in the middle of a
// long statement.
//
// The window goes away when another modal window opens over the work (the
// print dialog, the preview), before any message box is made (it is a
// passing window of ui/user_messages.h, never a box's parent), and when a
// step inside another ends; the two seconds then count again from the next
// work.
//
// Once the work is stopped (db/work_progress.h), pageStarted() and setText()
// throw db::WorkStopped: the step's caller ends as on a failure.
//
// An event that must not wait for the work's end (a logout's signal) is
// announced with hearEventsSoon(): the next refresh lets the program's
// events through once, user input excepted, also where no window shows
// yet or at all.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <QString>

namespace kelvora::report {

class RunProgress {
public:
    // A step of work whose own window tells of it (the export dialog's
    // status line) shows no progress window: the user still waits for it.
    enum class Window { Shown, Hidden };

    explicit RunProgress(QString step, Window window = Window::Shown);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // A page has begun; `pages` are laid out or begun so far.
    void pageStarted(int pages);
    // The step's text from now on (the window shows the innermost step's).
    void setText(QString text);
    // The wait before the window shows counts from `since` (the moment the
    // user asked for the work) rather than from the start of this stretch,
    // unless the window is already shown.
    void countFrom(const QElapsedTimer& since);

    // The wait before the window shows and between two refreshes of its
    // text, in milliseconds (2000 and 100; tests shorten them).
    static void setDelay(int showAfter, int refreshEvery = 100);
    static QString text(int pages);
    // The step of reading a run's data: "讀取工單資料…".
    static QString readingText();
    // Painting pages to a printer or a file: "列印中… 第 N 頁／共 M 頁".
    static QString printingText(int painted, int total);

    // Whether a step is under way and the user waits for it: no other
    // modal window (the print dialog, a preview, a message) has opened over
    // it since it began.
    static bool userWaitsForWork();

    // Asks the work under way to let events through at its next refresh.
    // Safe in a signal handler.
    static void hearEventsSoon();

private:
    friend class ProgressWindow;
    QString text_;
    Window window_;
    RunProgress* outer_ = nullptr;
    QPointer<QWidget> over_;   // the modal window the step began over, if any
};

}  // namespace kelvora::report
