// Linked into a test build of the program only: with KELVORA_DRIVE set to
// "preview", "print" or "excel", it presses that output button once the
// main window is up (report choice 1, every work-order date); the progress
// window shows after 0.3 s. With KELVORA_DRIVE_SLOW set, every statement
// that writes waits 4 ms, so a run over a few thousand work orders keeps
// its transaction open for seconds. With KELVORA_DRIVE_PRINT_TO set, the
// print dialog is accepted, printing to that PDF file; else it stays up.
// Every window that shows is named on standard error ("shown <class>
// <title>"), so the test sees the progress window and any message box.
#include "platform/report/run_progress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <thread>

namespace {

int slowWrites(unsigned, void*, void*, void* sql)
{
    const char* text = static_cast<const char*>(sql);
    if (text && (::strncasecmp(text, "update", 6) == 0 || ::strncasecmp(text, "insert", 6) == 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    return 0;
}

int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, slowWrites, nullptr);
    return SQLITE_OK;
}

class WindowsShown : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow()) {
                std::fprintf(stderr, "shown %s %s\n", widget->metaObject()->className(),
                             widget->windowTitle().toUtf8().constData());
                std::fflush(stderr);
            }
        }
        return false;
    }
};

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("成本分析一覽表")) return w;
    return nullptr;
}

void press(QWidget* window, const QString& button)
{
    if (auto* choice = window->findChild<QAbstractButton*>(QStringLiteral("sopt查詢條件(1)"))) choice->click();
    if (auto* from = window->findChild<QLineEdit*>(QStringLiteral("txt日期_起"))) from->setText(QStringLiteral("0010101"));
    if (auto* to = window->findChild<QLineEdit*>(QStringLiteral("txt日期_末"))) to->setText(QStringLiteral("1991231"));
    if (auto* b = window->findChild<QAbstractButton*>(button)) b->click();
}

void startDriver()
{
    const char* drive = std::getenv("KELVORA_DRIVE");
    if (!drive) return;
    const QString mode = QString::fromUtf8(drive);
    const QString button = mode == QLatin1String("print")   ? QStringLiteral("ssc列印")
                           : mode == QLatin1String("excel") ? QStringLiteral("ssc轉Excel檔")
                                                            : QStringLiteral("ssc預覽列印");
    if (std::getenv("KELVORA_DRIVE_SLOW")) sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen));
    kelvora::report::RunProgress::setDelay(300);
    if (const char* printTo = std::getenv("KELVORA_DRIVE_PRINT_TO")) {
        const QString path = QString::fromUtf8(printTo);
        auto* answer = new QTimer(QCoreApplication::instance());
        QObject::connect(answer, &QTimer::timeout, answer, [answer, path] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answer->stop();
            QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(path);
            });
            dialog->accept();
        });
        answer->start(20);
    }
    QCoreApplication::instance()->installEventFilter(new WindowsShown);
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        QWidget* window = mainWindow();
        if (!window || !window->isActiveWindow()) return;
        poll->stop();
        // The window records itself at its first activation.
        QTimer::singleShot(300, window, [window, button] { press(window, button); });
    });
    poll->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
