#include "platform/report/run_progress.h"

#include "platform/db/work_progress.h"
#include "platform/ui/user_messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <atomic>
#include <memory>

namespace kelvora::report {

namespace {

int delayMs = 2000;
int refreshMs = 100;

// Set from a signal handler: a plain store to a lock-free atomic.
std::atomic<bool> eventsWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool widgetsRun() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// The one window of the steps under way, from the outermost step's start
// to its end.
class ProgressWindow : public QObject {
public:
    explicit ProgressWindow(RunProgress& step) : innermost_(&step)
    {
        clock_.start();
        if (widgetsRun()) QCoreApplication::instance()->installEventFilter(this);
        db::setWorkProgressHook(&ProgressWindow::workGoesOn);
    }

    ~ProgressWindow() override
    {
        close();
        db::setWorkProgressHook(nullptr);
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }

    static ProgressWindow* current;

    bool userWaits() const
    {
        if (!widgetsRun()) return true;
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == dialog_.get()) return true;
        return top == innermost_->over_.data();
    }

    // The modal window a new step begins over; a step that begins under the
    // progress window begins over what the step it is in began over.
    static void noteWhatIsOver(RunProgress& step)
    {
        if (!widgetsRun()) return;
        QWidget* top = QApplication::activeModalWidget();
        step.over_ = current && top && top == current->dialog_.get() ? current->innermost_->over_.data() : top;
    }

    void begin(RunProgress& step)
    {
        step.outer_ = innermost_;
        innermost_ = &step;
    }

    // Returns true when the outermost step has ended.
    bool end(RunProgress& step)
    {
        innermost_ = step.outer_;
        if (!innermost_) return true;
        // The work the window showed is done; what follows shows it again
        // after its own wait.
        close();
        clock_.restart();
        return false;
    }

    void countFrom(const QElapsedTimer& since)
    {
        if (dialog_ || !since.isValid()) return;
        clock_ = since;
        interrupted_ = false;
    }

    void refresh()
    {
        if (refreshing_) return;
        if (eventsWaiting.load(std::memory_order_relaxed) && eventsWaiting.exchange(false) && widgetsRun())
            letEventsThrough();
        if (interrupted_) {
            // Another window was shown over the work: count from now on.
            interrupted_ = false;
            clock_.restart();
            return;
        }
        const qint64 now = clock_.elapsed();
        if (now < delayMs || !widgetsRun() || innermost_->window_ == RunProgress::Window::Hidden) return;
        if (!dialog_) open();
        else if (now - refreshedAt_ < refreshMs) return;
        refreshedAt_ = now;
        dialog_->setLabelText(innermost_->text_);
        // Let the window paint.
        letEventsThrough();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object != dialog_.get()) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow() && widget->isModal()) {
                interrupted_ = true;
                close();
            }
        }
        return false;
    }

private:
    // What the user types waits for the work's end.
    void letEventsThrough()
    {
        refreshing_ = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        refreshing_ = false;
    }

    static void workGoesOn()
    {
        if (current) current->refresh();
    }

    void open()
    {
        dialog_ = std::make_unique<QProgressDialog>();
        dialog_->setWindowTitle(QStringLiteral("報表製作中"));
        dialog_->setCancelButton(nullptr);
        dialog_->setRange(0, 0);   // how much is still to come is not known
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumWidth(360);
        dialog_->setLabelText(innermost_->text_);
        // A message closes it before its box is made; the work that goes
        // on afterwards shows it again after its own wait.
        ui::registerPassingWindow(dialog_.get(), [this] {
            interrupted_ = true;
            close();
        });
        dialog_->show();
    }

    void close()
    {
        if (!dialog_) return;
        ui::unregisterPassingWindow(dialog_.get());
        dialog_.reset();
    }

    RunProgress* innermost_;
    QElapsedTimer clock_;   // since this stretch of work began
    qint64 refreshedAt_ = 0;
    bool interrupted_ = false;
    bool refreshing_ = false;
    std::unique_ptr<QProgressDialog> dialog_;
};

ProgressWindow* ProgressWindow::current = nullptr;

RunProgress::RunProgress(QString step, Window window) : text_(std::move(step)), window_(window)
{
    ProgressWindow::noteWhatIsOver(*this);
    if (ProgressWindow::current) ProgressWindow::current->begin(*this);
    else ProgressWindow::current = new ProgressWindow(*this);
}

RunProgress::~RunProgress()
{
    if (ProgressWindow::current->end(*this)) {
        delete ProgressWindow::current;
        ProgressWindow::current = nullptr;
    }
}

void RunProgress::countFrom(const QElapsedTimer& since)
{
    ProgressWindow::current->countFrom(since);
}

void RunProgress::setDelay(int showAfter, int refreshEvery)
{
    delayMs = showAfter;
    refreshMs = refreshEvery;
}

QString RunProgress::text(int pages)
{
    return QStringLiteral("報表製作中，已完成 %1 頁，請稍候…").arg(pages);
}

QString RunProgress::printingText(int painted, int total)
{
    return QStringLiteral("列印中… 第 %1 頁／共 %2 頁").arg(painted).arg(total);
}

void RunProgress::setText(QString text)
{
    text_ = std::move(text);
    // Only the innermost step's text is shown.
    ProgressWindow::current->refresh();
    db::throwIfWorkStopped();
}

void RunProgress::hearEventsSoon() { eventsWaiting.store(true); }

bool RunProgress::userWaitsForWork() { return ProgressWindow::current && ProgressWindow::current->userWaits(); }

QString RunProgress::readingText() { return QStringLiteral("讀取工單資料…"); }

void RunProgress::pageStarted(int pages) { setText(text(pages)); }

}  // namespace kelvora::report
