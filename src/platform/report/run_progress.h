#pragma once
// A window that tells how far a long layout has got: from about two seconds
// into a run it shows the count of pages laid out so far (the wait pointer
// alone looks like a hang). It offers no cancel. Without a widget
// application (a command-line tool) it shows nothing.
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;

namespace kelvora::report {

class RunProgress {
public:
    RunProgress();
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // A page has begun; `pages` are laid out or begun so far.
    void pageStarted(int pages);

    // The wait before the window shows and between two refreshes of its
    // count, in milliseconds (2000 and 100; tests shorten them).
    static void setDelay(int showAfter, int refreshEvery = 100);
    static QString text(int pages);

private:
    QElapsedTimer clock_;
    qint64 shownAt_ = -1;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kelvora::report
