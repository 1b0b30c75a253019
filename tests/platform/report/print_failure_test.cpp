// A print that fails while it writes its file: the user is told in Chinese
// what happened and where, the old file of that name stays as it was,
// nothing of the failed print stays on the disk, and the next print through
// the same program printer is whole.
#include "platform/failures/failure_texts.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_failure.h"
#include "platform/report/print_file.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"
#include "print_dialog_driver.h"
#include "report_fixture.h"
#include "support/pdf_reading.h"
#include "support/when_modal_opens.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;
namespace fs = std::filesystem;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files held open under the folder: a failed print holds none.
QStringList descriptorsInto(const QString& folder)
{
    QStringList held;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().startsWith(folder + QLatin1Char('/'))) held << fd.symLinkTarget();
    return held;
}

unsigned long long freeBytes(const QString& folder)
{
    struct statvfs info {};
    EXPECT_EQ(::statvfs(QFile::encodeName(folder).constData(), &info), 0);
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
}

// A small disk of its own (tmpfs) in a temporary folder, with an old PDF
// and a filler that leaves `room` bytes free.
class SmallDisk : public testing::Test {
protected:
    void SetUp() override
    {
        disk = dir.filePath(QStringLiteral("隨身碟"));
        QDir().mkpath(disk);
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "this machine lets no test mount a small file system";
        mounted = true;
        path = disk + QStringLiteral("/成本分析表.pdf");
    }
    void TearDown() override
    {
        if (mounted) ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    }

    // An old print at `path`, then the disk filled but for `room` bytes.
    void fillLeaving(unsigned long long room)
    {
        auto old = reportOfPages(2);
        old->writePdf(path);
        oldBytes = fileBytes(path);
        ASSERT_FALSE(oldBytes.isEmpty());
        const std::string filler = QFile::encodeName(disk + QStringLiteral("/filler")).toStdString();
        {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'f');
            while (out.write(block.data(), block.size()) && out.flush()) {}
        }
        std::error_code ec;
        const auto size = fs::file_size(filler);
        fs::resize_file(filler, size - std::min<unsigned long long>(size, (room + 4095) / 4096 * 4096), ec);
        ASSERT_FALSE(ec);
    }

    QTemporaryDir dir;
    QString disk, path;
    QByteArray oldBytes;
    bool mounted = false;
};

constexpr int kPages = 40;

// The size of the 40-page print, written where there is room.
qint64 wholePrintSize(const QString& folder)
{
    const QString whole = folder + QStringLiteral("/whole.pdf");
    auto r = reportOfPages(kPages);
    r->writePdf(whole);
    EXPECT_EQ(kelvora::test::pdfPageCount(whole), kPages);
    return QFileInfo(whole).size();
}

}  // namespace

// The disk fills as the first page is written, half way through the pages,
// and as the file's end (its fonts and trailer) is written.
TEST_F(SmallDisk, APrintThatFillsItsDiskIsToldKeepsTheOldFileLeavesNothingAndTheNextPrintIsWhole)
{
    const qint64 whole = wholePrintSize(dir.path());
    ASSERT_GT(whole, 3 * 4096) << "a print large enough to fail in its middle";
    const struct { const char* when; unsigned long long room; } cases[] = {
        {"at the first page", 0},
        {"in the middle", static_cast<unsigned long long>(whole / 2)},
        {"at the end", static_cast<unsigned long long>(whole - 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (QFile::exists(disk + QStringLiteral("/filler"))) QFile::remove(disk + QStringLiteral("/filler"));
        fillLeaving(c.room);
        const unsigned long long before = freeBytes(disk);

        ui::ScopedRecordedMessages messages;
        auto r = reportOfPages(kPages);
        PreviewWindow window(r->run(), QStringLiteral("rptPages"), nullptr);
        printThroughDialog([&] { window.printAction()->trigger(); }, {}, path);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
        EXPECT_EQ(messages.messages[0].text,
                  QStringLiteral("磁碟已滿，無法寫入列印檔，請清出磁碟空間後再試一次！\n") + path);
        EXPECT_EQ(fileBytes(path), oldBytes) << "the old print stays as it was";
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
            << QDir(disk).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
        EXPECT_TRUE(descriptorsInto(disk).isEmpty()) << descriptorsInto(disk).join(' ').toStdString();
        EXPECT_EQ(freeBytes(disk), before) << "the space comes back at once";

        // The next print, through the same program printer, to a folder
        // with room.
        const QString next = dir.filePath(QStringLiteral("next.pdf"));
        QFile::remove(next);
        printThroughDialog([&] { window.printAction()->trigger(); }, {}, next);
        EXPECT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(kelvora::test::pdfPageCount(next), kPages);
        auto again = reportOfPages(3);
        printThroughDialog([&] { EXPECT_TRUE(again->print(nullptr)); },
                           {.range = QPrinter::PageRange, .from = 2, .to = 3}, next);
        EXPECT_EQ(kelvora::test::pdfPageCount(next), 2);
    }
}

// The real box, over the real progress window of the print: it opens once
// the progress window has gone, and names the file.
TEST_F(SmallDisk, TheFailureShowsInARealBoxOnceThePrintingWindowHasGone)
{
    fillLeaving(0);
    RunProgress::setDelay(0, 0);
    auto r = reportOfPages(kPages);
    PreviewWindow window(r->run(), QStringLiteral("rptPages"), nullptr);
    window.show();
    bool sawPrinting = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) sawPrinting = true;
    });
    watch.start();
    QString text, title;
    bool progressShown = true;
    kelvora::test::whenModalOpens<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        progressShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) progressShown = true;
        box.accept();
    });
    printThroughDialog([&] { window.printAction()->trigger(); }, {}, path);
    watch.stop();
    RunProgress::setDelay(2000, 100);
    EXPECT_TRUE(sawPrinting);
    EXPECT_EQ(title, QStringLiteral("印表錯誤"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("磁碟已滿，無法寫入列印檔"))) << text.toStdString();
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(fileBytes(path), oldBytes);
}

// A folder that is gone by the time the print writes, and a file in the
// way of the folder: told in Chinese with the path, no English above it.
TEST(PrintFile, AFolderThatIsNotThereIsToldWithThePath)
{
    QTemporaryDir dir;
    auto r = reportOfPages(2);
    const PageModel& model = r->run();
    QFile blocker(dir.filePath(QStringLiteral("檔案")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct { QString path; QString sentence; } cases[] = {
        {dir.filePath(QStringLiteral("不在/報表.pdf")), QStringLiteral("存放列印檔的資料夾不存在，請確認路徑後再試一次！")},
        {dir.filePath(QStringLiteral("檔案/報表.pdf")), QStringLiteral("存放列印檔的資料夾不存在，請確認路徑後再試一次！")},
        {dir.path(), QStringLiteral("這個路徑不是可以取代的檔案，請輸入其他檔名！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            writePdfPages(model, {0, 1}, c.path, {});
            ADD_FAILURE() << "no failure";
        } catch (const PrintFailure& failure) {
            const QStringList lines = failure.text().split(QLatin1Char('\n'));
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[0], c.sentence);
            EXPECT_EQ(lines[1], c.path);
        }
    }
}

// After a failed print the program printer is made afresh with the file,
// the paper and the orientation chosen for it.
TEST_F(SmallDisk, AFailedPrintsPrinterIsMadeAfreshWithTheChoicesOfIt)
{
    fillLeaving(0);
    ui::ScopedRecordedMessages messages;
    auto r = reportOfPages(3);
    PreviewWindow window(r->run(), QStringLiteral("rptPages"), nullptr, [] { return reportOfPages(3); });
    const QPrinter* before = &programPrinter();
    printThroughDialog([&] { window.printAction()->trigger(); },
                       {.paper = QPageSize::B5, .orientation = QPageLayout::Landscape}, path);
    ASSERT_EQ(messages.messages.size(), 2u) << "the orientation, then the failure";
    EXPECT_EQ(messages.messages[1].title, QStringLiteral("印表錯誤"));
    const QPrinter& fresh = programPrinter();
    EXPECT_NE(&fresh, before);
    EXPECT_EQ(fresh.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(fresh.outputFileName(), path);
    EXPECT_EQ(fresh.pageLayout().pageSize().id(), QPageSize::B5);
    EXPECT_EQ(fresh.pageLayout().orientation(), QPageLayout::Landscape);
}

// The failure's text reaches the user as it is wherever it is shown.
TEST(PrintFile, TheFailureIsShownAsItsOwnText)
{
    const PrintFailure failure = printFileFailure(PrintFileCause::WriteFailed, QStringLiteral("/媒體/報表.pdf"),
                                                  QStringLiteral("could not write: Input/output error"));
    EXPECT_EQ(failures::failureText(failure),
              QStringLiteral("無法寫入列印檔，磁碟可能已滿或資料夾已不存在，請檢查後再試一次！\n/媒體/報表.pdf\n"
                             "could not write: Input/output error"));
}
