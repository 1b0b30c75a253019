// Tables five and two saved where an office keeps its workbooks: a USB
// stick (exFAT), an NTFS disk and a share-like view that reports one fixed
// mode and ignores chmod, each a real file system mounted through FUSE
// from a small image; the workbooks read back by the spreadsheet reader,
// an old one replaced, nothing of the save left behind. (FAT has no FUSE
// driver here that keeps long names.)
#include "excel/export_fixture.h"
#include "excel/export_run.h"
#include "excel/export_table_two.h"
#include "excel/saved_workbook.h"
#include "excel/table_five.h"
#include "excel/table_two_fixture.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "support/temp_database.h"

#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace kelvora::excel {
namespace {

namespace fs = std::filesystem;

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return false;
    if (output) *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool hasProgram(const char* name)
{
    for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
        if (::access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    return false;
}

enum class Disk { ExFat, Ntfs, FixedModeView };

const char* nameOf(Disk disk)
{
    switch (disk) {
    case Disk::ExFat: return "exFAT";
    case Disk::Ntfs: return "NTFS";
    case Disk::FixedModeView: return "a view of fixed mode 0755 that ignores chmod";
    }
    return "";
}

// One file system mounted at `at` for the life of the object; `why` tells
// what this machine lacks when it could not be mounted.
class MountedDisk {
public:
    MountedDisk(Disk disk, const fs::path& work) : at(work / "mounted")
    {
        fs::create_directories(at);
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            why = "no /dev/fuse on this machine";
            return;
        }
        const QString image = QString::fromStdString((work / "disk.img").string());
        const QString mountPoint = QString::fromStdString(at.string());
        if (disk != Disk::FixedModeView && !run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("32M"), image})) {
            why = "cannot make a disk image";
            return;
        }
        QString output;
        switch (disk) {
        case Disk::ExFat:
            if (!hasProgram("mount.exfat-fuse") || !hasProgram("mkfs.exfat") || !hasProgram("losetup")) {
                why = "exfat-fuse, exfatprogs or losetup is missing";
                return;
            }
            // The exFAT driver wants a block device.
            if (run(QStringLiteral("mkfs.exfat"), {image}, &output) &&
                run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop_))
                mounted_ = run(QStringLiteral("mount.exfat-fuse"), {loop_, mountPoint}, &output);
            break;
        case Disk::Ntfs:
            if (!hasProgram("ntfs-3g") || !hasProgram("mkfs.ntfs")) { why = "ntfs-3g is missing"; return; }
            mounted_ = run(QStringLiteral("mkfs.ntfs"), {QStringLiteral("-F"), QStringLiteral("-Q"), image}, &output) &&
                       run(QStringLiteral("ntfs-3g"), {image, mountPoint}, &output);
            break;
        case Disk::FixedModeView: {
            if (!hasProgram("bindfs")) { why = "bindfs is missing"; return; }
            const fs::path under = work / "under";
            fs::create_directories(under);
            mounted_ = run(QStringLiteral("bindfs"), {QStringLiteral("-p"), QStringLiteral("0755"), QStringLiteral("--chmod-ignore"),
                                                      QString::fromStdString(under.string()), mountPoint},
                           &output);
            break;
        }
        }
        if (!mounted_) why = "cannot mount " + std::string(nameOf(disk)) + ": " + output.toStdString();
    }
    ~MountedDisk()
    {
        if (mounted_ && ::umount2(at.c_str(), 0) != 0) ::umount2(at.c_str(), MNT_DETACH);
        if (!loop_.isEmpty()) run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
    }
    MountedDisk(const MountedDisk&) = delete;
    MountedDisk& operator=(const MountedDisk&) = delete;

    bool isMounted() const { return mounted_; }

    const fs::path at;
    std::string why;

private:
    bool mounted_ = false;
    QString loop_;
};

std::vector<std::string> saveLeftovers(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".kelvora-save-", 0) == 0 || name.rfind(".fuse_hidden", 0) == 0) found.push_back(name);
    }
    return found;
}

class OfficeDisks : public ::testing::TestWithParam<Disk> {
protected:
    void SetUp() override
    {
        db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
                "insert into EMPLOYEE (ID, NAME) values ('E1', '業務一');"
                "insert into PWORK (PO, KIND, ODATE, CUST, CUSTNO, EMPNO, [DESC], QTY, PRICE, AMT1, COST, FDATE, "
                "  發票號碼, REM) values "
                "('W0001', '一般', '1131201', 'C1', '', 'E1', '月曆', 5000, 1.25, 1000, 750, '', '0012', ''),"
                "('W0002', '一般', '1131202', 'C1', '', 'E1', '卡片', 3, 10, 100, 1000, '', '', '');");
    }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }

    // Exports table five, then table two, over old workbooks in `folder`,
    // and reads both back.
    void exportBothInto(const fs::path& folder, const fs::path& landsIn)
    {
        struct Table {
            const char* file;
            std::function<void()> reset;
            std::function<ExportOutcome(ExportState&)> exportTable;
            const char* firstOrderCell;
        };
        const Table tables[] = {
            {"成本分析一覽表-1131214.xlsx", [] { test::resetForBriefList(); },
             [](ExportState& s) { return ExportTable5(s); }, "A6"},
            {"成本分析表-1131214.xlsx", [] { test::resetForCostList1(); },
             [](ExportState& s) { return ExportTable2(s); }, "B4"},
        };
        for (const Table& t : tables) {
            SCOPED_TRACE(t.file);
            t.reset();
            startup::shared().ConnectionString = db.connectionString();
            ExportState state;
            state.ExcelFilePath = (folder / t.file).string();
            test::writeOldWorkbook((landsIn / t.file).string());
            messages.messages.clear();
            ASSERT_EQ(t.exportTable(state), ExportOutcome::Written)
                << (messages.messages.empty() ? std::string() : messages.messages[0].text.toStdString());
            EXPECT_EQ(messages.messages.back().title, QStringLiteral("轉Excel成功"));
            const QJsonObject cells = test::readWorkbook((landsIn / t.file).string()).value(QStringLiteral("cells")).toObject();
            EXPECT_EQ(cells.value(QString::fromLatin1(t.firstOrderCell)).toObject().value(QStringLiteral("value")).toString(),
                      QStringLiteral("W0001"));
        }
        EXPECT_EQ(saveLeftovers(landsIn), std::vector<std::string>{});
    }

    kelvora::test::TempDatabase db;
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

TEST_P(OfficeDisks, BothTablesAreSavedAndReadBackAndNothingIsLeft)
{
    MountedDisk disk(GetParam(), db.folder());
    if (!disk.isMounted()) GTEST_SKIP() << nameOf(GetParam()) << ": " << disk.why;
    exportBothInto(disk.at, disk.at);
    if (GetParam() == Disk::Ntfs) {
        // The user's own link in the path, on a disk whose folders all
        // report one mode, is followed.
        fs::create_directories(disk.at / "工作");
        fs::create_directory_symlink("工作", disk.at / "Excel");
        exportBothInto(disk.at / "Excel", disk.at / "工作");
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, OfficeDisks, ::testing::Values(Disk::ExFat, Disk::Ntfs, Disk::FixedModeView),
                         [](const ::testing::TestParamInfo<Disk>& info) {
                             switch (info.param) {
                             case Disk::ExFat: return std::string("ExFat");
                             case Disk::Ntfs: return std::string("Ntfs");
                             case Disk::FixedModeView: return std::string("FixedModeView");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace kelvora::excel
