// Every message a run of the main window can end in, as real message boxes
// over the real progress window (shown at once): the box stands over a
// window that stays (the main window, or the export dialog for its own
// messages), the progress window is gone before it shows, Enter closes it,
// and the program goes on with the main window and its criteria as they
// were. Nothing here waits a fixed time for a window: it waits for the
// window to be shown and active, so it runs the same under a window manager.
#include "excel/excel_outputs.h"
#include "excel/export_dialog.h"
#include "platform/db/connection.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/output_run_steps.h"
#include "query/query_criteria.h"
#include "reports/register_reports.h"
#include "startup/settings_load.h"
#include "startup/shared_values.h"
#include "support/failing_category_source.h"
#include "support/sample_print_shop.h"
#include "turnover/turnover_outputs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <functional>
#include <optional>
#include <set>

namespace kelvora::query {
namespace {

// A box as it stood when it was shown.
struct ShownBox {
    QString title;
    QString text;
    QWidget* parent = nullptr;
    bool progressVisible = false;
};

bool progressVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) return true;
    return false;
}

// Notices every progress window shown.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QProgressDialog*>(o)) shown = true;
        return false;
    }
};

// Answers the modal windows of a run as a user would: message boxes are
// recorded and closed with Enter once shown and active, print dialogs and
// export dialogs get the case's own hand, previews are closed. Whatever is
// still up after a minute is closed and the test fails instead of hanging.
class User : public QObject {
public:
    std::function<void(QPrintDialog&)> onPrintDialog;
    // Called each time the export dialog is the window on top.
    std::function<void(excel::ExportDialog&)> onExportDialog;
    std::vector<ShownBox> boxes;

    User()
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
        clock_.start();
    }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<QProgressDialog*>(modal)) return;
        if (clock_.elapsed() > 60000) {
            ADD_FAILURE() << "a window stayed open: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        // What is typed goes to the active window: wait for it.
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box == lastBox_.data()) return;   // Enter was sent; it is closing
            lastBox_ = box;
            boxes.push_back({box->windowTitle(), box->text(), box->parentWidget(), progressVisible()});
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            if (onPrintDialog) onPrintDialog(*print);
            else print->reject();
        } else if (auto* exporting = qobject_cast<excel::ExportDialog*>(modal)) {
            if (onExportDialog) onExportDialog(*exporting);
            else exporting->reject();
        } else if (auto* preview = qobject_cast<report::PreviewWindow*>(modal)) {
            preview->close();
        }
    }

    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QMessageBox> lastBox_;
};

class RunMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const std::string path = test::writeSamplePrintShop(folder_, 600);
        resetCriteria();
        startup::resetShared();
        auto& sv = startup::shared();
        sv.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path
                              + ";Jet OLEDB:Database Password=secret";
        sv.WorkstationId = "PC1\\ann";
        sv.ProgramTitle = "Kelvora";
        sv.LauncherWindow = 4321;
        ASSERT_TRUE(startup::LoadSystemSettings(1, {"", "", "PC1"}, sv));
        OutputRegistry::instance().clear();
        reports::registerReportOutputs();
        turnover::registerTurnoverOutputs();
        excel::registerExcelOutputs();
        setOutputRunner(&run_);
        report::RunProgress::setDelay(0, 0);
        report::programPrinter().setPageSize(QPageSize(QPageSize::A4));

        window_.emplace();
        window_->setProgramEnd([](bool) {});
        window_->show();
        window_->activate();
        // What is typed goes to the active window: wait for it.
        QElapsedTimer shown;
        shown.start();
        while (!window_->isActiveWindow() && shown.elapsed() < 10000) {
            window_->activateWindow();
            QTest::qWait(10);
        }
        ASSERT_TRUE(window_->isActiveWindow());
        c().txt日期_起->setText(QStringLiteral("1120101"));
        c().txt日期_末->setText(QStringLiteral("1131231"));
    }
    void TearDown() override
    {
        window_.reset();
        report::RunProgress::setDelay(2000, 100);
        report::programPrinter().setOutputFileName(QString());
        setOutputRunner(nullptr);
        OutputRegistry::instance().clear();
        startup::resetShared();
        resetCriteria();
    }

    const MainWindow::Controls& c() const { return window_->controls(); }

    // The one box of a run, closed with Enter, over `parent` and never over
    // the progress window; then the main window as it was.
    void expectOneBox(const QString& title, const QString& text, QWidget* parent)
    {
        ASSERT_EQ(user_.boxes.size(), 1u) << title.toStdString();
        const ShownBox& box = user_.boxes.front();
        EXPECT_EQ(box.title, title) << box.text.toStdString();
        EXPECT_TRUE(box.text.startsWith(text)) << box.title.toStdString() << ": " << box.text.toStdString();
        EXPECT_EQ(box.parent, parent) << title.toStdString();
        EXPECT_FALSE(box.progressVisible) << title.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(c().txt日期_起->text(), QStringLiteral("1120101"));
        EXPECT_EQ(c().txt日期_末->text(), QStringLiteral("1131231"));
    }

    QTemporaryDir folder_;
    os::ScopedFixedClock clock_{QDate(2024, 6, 30)};
    os::ScopedFakeLauncher launcher_{true};
    OutputRun run_;
    std::optional<MainWindow> window_;
    ProgressWatch progress_;
    User user_;
};

TEST_F(RunMessages, NothingFoundAfterALongReadIsABoxOverTheMainWindow)
{
    for (int choice : {choice::CostList1, choice::CostList2}) {
        user_.boxes.clear();
        progress_.shown = false;
        c().sopt查詢條件[choice]->click();
        c().txt日期_起->setText(QStringLiteral("0010101"));
        c().txt日期_末->setText(QStringLiteral("0010102"));
        c().ssc預覽列印->click();
        EXPECT_TRUE(progress_.shown) << choice;
        c().txt日期_起->setText(QStringLiteral("1120101"));
        c().txt日期_末->setText(QStringLiteral("1131231"));
        expectOneBox(QStringLiteral("訊息"), QStringLiteral("查無任何資料!"), &*window_);
    }
}

// Another workstation reads the turnover table while the rebuild commits:
// the rebuild rolls back and says so, and the run ends there.
TEST_F(RunMessages, ARebuildThatCannotCommitUnderAReaderIsABoxOverTheMainWindow)
{
    {
        db::Connection connection(startup::shared().ConnectionString);
        repairWorkOrderCosts(connection);   // the run's repair then writes nothing
    }
    db::Connection reader(startup::shared().ConnectionString);
    reader.execute("BEGIN");   // a read transaction: its lock is taken by the read
    reader.query("select * from 營業額總表_暫存");
    c().sopt查詢條件[choice::Turnover]->click();
    c().ssc預覽列印->click();
    reader.rollbackTrans();
    EXPECT_TRUE(progress_.shown);
    expectOneBox(QStringLiteral("處理資料錯誤"), QString(), &*window_);
}

TEST_F(RunMessages, APrintErrorIsABoxOverTheMainWindow)
{
    db::Connection(startup::shared().ConnectionString).execute("delete from COMPANY");
    c().sopt查詢條件[choice::CostList1]->click();
    c().ssc預覽列印->click();
    EXPECT_TRUE(progress_.shown);
    expectOneBox(QStringLiteral("印表錯誤"), QString(), &*window_);
}

TEST_F(RunMessages, APageRangeWithoutPagesIsABoxOverTheMainWindow)
{
    const QString path = folder_.filePath(QStringLiteral("range.pdf"));
    user_.onPrintDialog = [path](QPrintDialog& dialog) {
        QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setPrintRange(QPrinter::PageRange);
            QPageRanges ranges;
            ranges.addRange(9000, 9001);
            printer->setPageRanges(ranges);
        });
        dialog.accept();
    };
    c().sopt查詢條件[choice::CostList2]->click();
    c().ssc列印->click();
    EXPECT_TRUE(progress_.shown);
    expectOneBox(QStringLiteral("訊息"), QStringLiteral("所選的頁碼範圍內沒有任何頁"), &*window_);
    EXPECT_FALSE(QFile::exists(path));
}

// A print from the main window to a disk that fills: the real box under
// 印表錯誤, over the main window once the printing window has gone, says
// the disk is full and names the file; nothing of the print is left.
TEST_F(RunMessages, APrintToAFullDiskIsABoxOverTheMainWindow)
{
    const QString disk = folder_.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "this machine lets no test mount a small file system";
    struct Unmount {
        QString at;
        ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
    } unmount{disk};
    const QString path = disk + QStringLiteral("/成本分析表.pdf");
    user_.onPrintDialog = [path](QPrintDialog& dialog) {
        QObject::connect(&dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [path](QPrinter* printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
        });
        dialog.accept();
    };
    c().sopt查詢條件[choice::CostList2]->click();
    c().ssc列印->click();
    EXPECT_TRUE(progress_.shown);
    expectOneBox(QStringLiteral("印表錯誤"), QStringLiteral("磁碟已滿，無法寫入列印檔，請清出磁碟空間後再試一次！\n"),
                 &*window_);
    ASSERT_FALSE(user_.boxes.empty());
    // The box may break the long path where it must (zero-width spaces).
    QString shown = user_.boxes.front().text;
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, QStringLiteral("磁碟已滿，無法寫入列印檔，請清出磁碟空間後再試一次！\n") + path);
    EXPECT_TRUE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
}

TEST_F(RunMessages, ACategoryReadWarningIsABoxOverTheMainWindowAndThePreviewFollows)
{
    std::set<std::string> everyWorkOrder;
    db::Recordset orders = db::Connection(startup::shared().ConnectionString).query("select PO from PWORK");
    for (; !orders.eof(); orders.moveNext()) everyWorkOrder.insert(orders.text("PO"));
    test::ScopedFailingCategoryReads failing(everyWorkOrder);
    c().sopt查詢條件[choice::CostList2]->click();
    c().ssc預覽列印->click();
    EXPECT_TRUE(progress_.shown);
    expectOneBox(QStringLiteral("印表錯誤"), QStringLiteral("有 "), &*window_);
}

TEST_F(RunMessages, TheExportDialogsOwnMessageIsABoxOverTheExportDialog)
{
    QWidget* exportDialog = nullptr;
    user_.onExportDialog = [&](excel::ExportDialog& dialog) {
        if (!exportDialog) {
            exportDialog = &dialog;
            dialog.controls().txt存放Excel檔路徑->clear();
            QTimer::singleShot(0, dialog.controls().scmd開始, &QPushButton::click);
        } else if (!user_.boxes.empty()) {
            dialog.reject();
        }
    };
    c().sopt查詢條件[choice::CostList2]->click();
    c().ssc轉Excel檔->click();
    ASSERT_NE(exportDialog, nullptr);
    ASSERT_EQ(user_.boxes.size(), 1u);
    EXPECT_EQ(user_.boxes.front().parent, exportDialog);
    EXPECT_FALSE(user_.boxes.front().progressVisible);
    EXPECT_EQ(user_.boxes.front().text, QString::fromUtf8(excel::kEmptyPathMessage));
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(RunMessages, TheRightsWarningIsABoxOverTheMainWindow)
{
    startup::shared().CurrentUserName = "guest";
    startup::shared().CostRightsLoaded = false;
    c().ssc轉Excel檔->click();
    expectOneBox(QStringLiteral("警告"), QStringLiteral("您的權限不可以轉Excel！"), &*window_);
}

}  // namespace
}  // namespace kelvora::query
