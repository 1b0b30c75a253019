#include "query/termination_signals.h"

#include "platform/db/work_progress.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvora::query {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    // Work under way lets the notifier run at its next step, also where it
    // shows no progress window.
    report::RunProgress::hearEventsSoon();
    errno = saved;
}

QPointer<QWidget>& target()
{
    static QPointer<QWidget> window;
    return window;
}

bool& signalledWithoutWindow()
{
    static bool signalled = false;
    return signalled;
}

// Closes the window (or ends every event loop while there is none). No
// work is waited for then: a stopped one has ended, and the close removes
// the record.
void closeNow()
{
    db::resumeWork();
    if (QWidget* window = target().data()) {
        window->close();
    } else {
        // Ends every event loop: a message up before any window closes.
        signalledWithoutWindow() = true;
        QCoreApplication::exit(0);
    }
}

// The signal came while the user waits for work (a report run, a print, an
// export): closing the window from inside it would remove the record while
// the work's own transaction holds the database, and leave the work
// running behind a closed window. The work is stopped instead; once it has ended
// as on a failure (its transaction rolled back, a file it was writing
// abandoned), the window closes as the user closes it. No box is shown
// from now on: nobody is left to close it.
void stopWorkThenClose()
{
    ui::UserMessages::silence();
    db::stopWork();
    static QTimer* afterWork = [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            // Waits while the work unwinds; a window opened over it (which
            // a step that ended before it heard the stop may open) closes as
            // any modal window does.
            if (report::RunProgress::userWaitsForWork()) return;
            timer->stop();
            closeNow();
        });
        return timer;
    }();
    afterWork->start();
}

bool installOnce()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return false;
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
        }
        if (target() && report::RunProgress::userWaitsForWork())
            stopWorkThenClose();
        else
            closeNow();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    return true;
}

}  // namespace

void closeOnTerminationSignals(QWidget* window)
{
    static const bool installed = installOnce();
    (void)installed;
    target() = window;
}

bool terminationSignalled()
{
    return signalledWithoutWindow();
}

}  // namespace kelvora::query
