// Linked into a test build of the program only: with KELVORA_DRIVE set to
// "preview", "print" or "excel", it presses that output button once the
// main window is up (report choice 1, every work-order date); the progress
// window shows after 0.3 s. With KELVORA_DRIVE_SLOW set, every statement
// that writes waits 4 ms, so a run over a few thousand work orders keeps
// its transaction open for seconds; set to "reads", every statement that
// reads waits 4 ms instead, so an export's vendor reads take seconds. With
// KELVORA_DRIVE_PRINT_TO set, the print dialog is accepted, printing to
// that PDF file; else it stays up. With KELVORA_DRIVE_EXCEL_TO set, the
// export dialog's path is that file and 開始轉檔 is pressed, after
// "export starts" on standard error; else the dialog stays up.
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
#include <cstring>
#include <strings.h>
#include <thread>

namespace {

bool slowReads = false;

int slowStatements(unsigned, void*, void*, void* sql)
{
    const char* text = static_cast<const char*>(sql);
    const bool slowed = text
                        && (slowReads ? ::strncasecmp(text, "select", 6) == 0
                                      : ::strncasecmp(text, "update", 6) == 0 || ::strncasecmp(text, "insert", 6) == 0);
    if (slowed)
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    return 0;
}

int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, slowStatements, nullptr);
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
    if (const char* slow = std::getenv("KELVORA_DRIVE_SLOW")) {
        slowReads = std::strcmp(slow, "reads") == 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen));
    }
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
    if (const char* excelTo = std::getenv("KELVORA_DRIVE_EXCEL_TO")) {
        const QString path = QString::fromUtf8(excelTo);
        auto* answer = new QTimer(QCoreApplication::instance());
        QObject::connect(answer, &QTimer::timeout, answer, [answer, path] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QStringLiteral("frmKelvora轉Excel")) return;
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txt存放Excel檔路徑"));
            auto* start = dialog->findChild<QAbstractButton*>(QStringLiteral("scmd開始"));
            if (!box || !start) return;
            answer->stop();
            box->setText(path);
            std::fprintf(stderr, "export starts\n");
            std::fflush(stderr);
            start->click();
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
