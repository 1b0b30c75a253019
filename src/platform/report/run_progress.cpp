#include "platform/report/run_progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace kelvora::report {

namespace {

int delayMs = 2000;
int refreshMs = 100;

}  // namespace

RunProgress::RunProgress() { clock_.start(); }

RunProgress::~RunProgress() = default;

void RunProgress::setDelay(int showAfter, int refreshEvery)
{
    delayMs = showAfter;
    refreshMs = refreshEvery;
}

QString RunProgress::text(int pages)
{
    return QStringLiteral("報表製作中，已完成 %1 頁，請稍候…").arg(pages);
}

void RunProgress::pageStarted(int pages)
{
    const qint64 now = clock_.elapsed();
    if (now < delayMs || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!dialog_) {
        dialog_ = std::make_unique<QProgressDialog>();
        dialog_->setWindowTitle(QStringLiteral("報表製作中"));
        dialog_->setCancelButton(nullptr);
        dialog_->setRange(0, 0);   // the pages still to come are not known
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumWidth(360);
        dialog_->show();
    }
    if (shownAt_ >= 0 && now - shownAt_ < refreshMs) return;
    shownAt_ = now;
    dialog_->setLabelText(text(pages));
    // Let the window paint; what the user types waits for the run's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace kelvora::report
