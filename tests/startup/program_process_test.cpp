// The program started as a process, the way the launcher starts it: the
// line as arguments or on standard input, the settings file, a database in
// a folder whose name needs quoting, the open-program row while it runs;
// and started with what no launcher should send: lines beyond their
// bounds, settings files too large or not UTF-8, a program folder whose
// name is not UTF-8, a second copy with other folders.
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/os/single_instance.h"
#include "platform/os/user_info.h"
#include "support/sample_print_shop.h"
#include "support/temp_database.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace db = kelvora::db;

constexpr int WaitMs = 30000;  // generous: the machine may be busy

// Puts a started program in a mount namespace of its own, where folders of
// the test stand in for the user's lock folder and runtime folders: a copy
// of the program that runs for the same user meanwhile (the developer's
// own, another suite's) is never met. A test may show it more of its own
// (a user database with another home). Where the system makes no namespace
// for us the program runs over the real folders.
class ApartFromRunningCopies {
public:
    ApartFromRunningCopies()
        : uidMap_(std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1"),
          gidMap_(std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1"),
          root_(::geteuid() == 0)
    {
    }

    // Shows `source` at `target`, an existing folder or file.
    void bind(std::string source, std::string target) { binds_.emplace_back(std::move(source), std::move(target)); }

    // Runs in the started child, between fork and exec: system calls only.
    void enter() const
    {
        if (binds_.empty())
            return;
        if (root_) {
            if (::unshare(CLONE_NEWNS) != 0)
                return;
        } else {
            // A user namespace that maps our own ids onto themselves.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return;
            writeAll("/proc/self/setgroups", "deny");
            writeAll("/proc/self/uid_map", uidMap_);
            writeAll("/proc/self/gid_map", gidMap_);
        }
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        for (const auto& [source, target] : binds_)
            ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
    }

private:
    static void writeAll(const char* path, const std::string& text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
        ::close(fd);
    }

    std::vector<std::pair<std::string, std::string>> binds_;
    std::string uidMap_;
    std::string gidMap_;
    bool root_;
};

// The lock folder of the user's home, made as the program makes it when
// missing: where the program looks, and where a test shows a folder of its
// own.
std::string userLockFolder()
{
    const std::string folder = kelvora::os::lockFolderOf(kelvora::os::userEntryHome());
    std::string path = folder.substr(0, folder.size() - std::string("/.local/state/kelvora").size());
    for (const char* part : {"/.local", "/state", "/kelvora"}) {
        path += part;
        ::mkdir(path.c_str(), 0700);
    }
    return folder;
}

// The user's runtime folder, as the program finds it.
std::string userRuntimeFolder() { return kelvora::os::userLockPlaces().runtimeFolder; }

// Runs `act` in a child as a colleague (user and group nobody, no other
// group); true when it returned true.
template <typename Act>
bool asColleague(Act act)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ::_exit(act() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        const QString bin = root.filePath(QStringLiteral("bin"));
        // The database folder's name holds every character a connection
        // string must quote.
        const QString data = root.filePath(QStringLiteral("資料 a;b=c 'q' \"d\""));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("home"))));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("run"))));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // A copy of the program: it takes TOLM.DSN from its own folder.
        program = bin + QStringLiteral("/kelvora");
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_PROGRAM), program));
        writeFile(bin + QStringLiteral("/TOLM.DSN"),
                  ("SITE=C\nDBQ=" + data + "/TOLM.mdb\n").toUtf8());

        // A title of this test run's own: the program lets one copy run per
        // workstation and title, and copies of other test runs may be up.
        title = QStringLiteral("Kelvora %1").arg(::getpid()).toStdString();

        const kelvora::test::TempDatabase fixture;
        fixture.exec("insert into 使用者資料 (使用者, 管理者) values ('boss', 'Y');"
                     "insert into 使用者資料明細 (使用者, 成本分析細部) values ('boss', '');"
                     "insert into COMPANY (COMPANY) values ('好印刷');");
        databasePath = (data + QStringLiteral("/TOLM.mdb")).toStdString();
        ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture.path()), QString::fromStdString(databasePath)));

        settingsPath = root.filePath(QStringLiteral("kelvora.ini"));
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment.insert(QStringLiteral("KELVORA_SETTINGS"), settingsPath);
        // Qt's own notes (the offscreen platform's) stay off standard error:
        // what is left there is the program's.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.warning=false"));
        locks = std::make_unique<ApartFromRunningCopies>();
        ASSERT_EQ(::mkdir(root.filePath(QStringLiteral("locks")).toLocal8Bit().constData(), 0700), 0);
        locks->bind(root.filePath(QStringLiteral("locks")).toStdString(), userLockFolder());
        // The runtime folders: /run/user with the user's own, 0700.
        const std::string runtime = userRuntimeFolder();
        const std::string runtimeParent = runtime.substr(0, runtime.rfind('/'));
        runtimeStandIn = root.filePath(QStringLiteral("run-user")).toStdString() + runtime.substr(runtime.rfind('/'));
        ASSERT_TRUE(std::filesystem::create_directories(runtimeStandIn));
        ASSERT_EQ(::chmod(runtimeStandIn.c_str(), 0700), 0);
        runtimeShown = std::filesystem::is_directory(runtimeParent);
        if (runtimeShown)
            locks->bind(root.filePath(QStringLiteral("run-user")).toStdString(), runtimeParent);
        prepare(process);
    }

    // Another program process as the fixture starts one: the environment,
    // the program, apart from running copies.
    void prepare(QProcess& started, bool apart = true)
    {
        started.setProcessEnvironment(environment);
        started.setProgram(program);
        if (apart)
            started.setChildProcessModifier([this] { locks->enter(); });
        else
            started.setChildProcessModifier({});
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(WaitMs);
        }
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeSettings(const std::string& token)
    {
        writeFile(settingsPath, settingsText(token));
    }
    QByteArray settingsText(const std::string& token) const
    {
        return QByteArray("[install]\nLaunchToken=") + token.c_str() + "\nProgramTitle=" + title.c_str() + "\n";
    }

    // The tags of the line, the launcher being this test process.
    static std::string tags()
    {
        return "-AD=boss -NAME=boss -ID=E01 -XLS=.xlsx -DOC=.docx -PID=" + std::to_string(::getpid());
    }

    // Our open-program row: how many, and its LPID.
    std::pair<int, double> ownRow() const
    {
        db::Connection connection("Data Source=" + db::ConnectionString::quoteValue(databasePath));
        db::Recordset rows = connection.query(
            "select LPID from SYSUSER1 where ID = ? and FUNC = ?",
            {workstation(), title});
        return {rows.recordCount(), rows.recordCount() ? rows.number("LPID") : 0.0};
    }

    // Waits until the running program has written its row; false when it
    // ends or the time runs out first.
    bool waitForOwnRow()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (ownRow().first == 1)
                return true;
            if (process.state() == QProcess::NotRunning || process.waitForFinished(100))
                return false;
        }
        return false;
    }

    // The program is up and recorded; SIGTERM then closes it normally.
    void expectRunsRecordedAndEndsCleanly()
    {
        ASSERT_TRUE(process.waitForStarted(WaitMs));
        ASSERT_TRUE(waitForOwnRow()) << "stderr: " << process.readAllStandardError().toStdString();
        EXPECT_EQ(ownRow().second, static_cast<double>(process.processId()));
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(WaitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(ownRow().first, 0);  // the row goes with the window
    }

    // Waits for the first line on standard error, then reads what else
    // comes within a moment; the time is the time from the start.
    static QByteArray firstErrorLines(QProcess& running, const QElapsedTimer& sinceStart, qint64& tookMs)
    {
        QByteArray errors;
        while (!errors.contains('\n') && sinceStart.elapsed() < WaitMs && running.state() == QProcess::Running) {
            running.waitForReadyRead(50);
            errors += running.readAllStandardError();
        }
        tookMs = sinceStart.elapsed();
        QThread::msleep(300);
        return errors + running.readAllStandardError();
    }

    // The most memory the running program has held (VmHWM), in KiB.
    static qint64 peakMemoryKib(const QProcess& running)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(running.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    // The program refused to open: its one line is on standard error within
    // 6 seconds of the start, "引數錯誤" waits for the user (the program
    // stays up, with no row and within bounded memory), and a SIGTERM
    // closes it as the user would, with status 0.
    void expectRefusedWithin6Seconds(QProcess& running, const QElapsedTimer& sinceStart, const QByteArray& line)
    {
        qint64 tookMs = 0;
        const QByteArray errors = firstErrorLines(running, sinceStart, tookMs);
        EXPECT_EQ(errors, line + "\n");
        EXPECT_LT(tookMs, 6000);
        EXPECT_FALSE(errors.contains("KL;V2026"));
        ASSERT_EQ(running.state(), QProcess::Running) << "the refusal waits for the user";
        const qint64 peak = peakMemoryKib(running);
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, 100 * 1024) << "KiB: the input is not held";
        EXPECT_EQ(ownRow().first, 0);
        running.terminate();
        ASSERT_TRUE(running.waitForFinished(WaitMs));
        EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(running.exitCode(), 0);
    }

    // The copy ends at once, with status 0, no window and one line on
    // standard error.
    void expectEndsAtOnceAsASecondCopy(QProcess& second)
    {
        ASSERT_TRUE(second.waitForFinished(WaitMs)) << "the second copy keeps running";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(second.readAllStandardError().toStdString(),
                  "kelvora: another copy already runs for " + workstation() + " under the title " + title
                      + "; this copy ends\n");
    }

    static std::string workstation() { return kelvora::os::machineName() + "\\" + kelvora::os::logonUserName(); }

    // Starts the program as the launcher does: "-" and the line on standard input.
    void startWithLineOnStandardInput()
    {
        process.setArguments({QStringLiteral("-")});
        process.start();
        ASSERT_TRUE(process.waitForStarted(WaitMs));
        process.write(QByteArray::fromStdString("KL;V2026 " + tags() + "\n"));
        process.closeWriteChannel();
    }

    // Starts the program with the token as arguments, over the settings the
    // test wrote, and expects it refused with `line` on standard error.
    void startWithTokenExpectingRefusal(const QByteArray& line)
    {
        process.setArguments(QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' ')));
        QElapsedTimer sinceStart;
        sinceStart.start();
        process.start();
        ASSERT_TRUE(process.waitForStarted(WaitMs));
        expectRefusedWithin6Seconds(process, sinceStart, line);
    }

    // Shows the started programs a user database in which the user's home
    // is `home`; false when the user has no line of its own in /etc/passwd.
    bool giveTheUserTheHome(const std::string& home)
    {
        std::ifstream in("/etc/passwd");
        std::string line;
        std::string text;
        bool found = false;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            for (std::size_t colon; (colon = line.find(':', from)) != std::string::npos; from = colon + 1)
                fields.push_back(line.substr(from, colon - from));
            fields.push_back(line.substr(from));
            if (fields.size() == 7 && fields[2] == std::to_string(::geteuid())) {
                fields[5] = home;
                line = fields[0];
                for (std::size_t i = 1; i < fields.size(); ++i)
                    line += ":" + fields[i];
                found = true;
            }
            text += line + "\n";
        }
        const std::string copy = root.filePath(QStringLiteral("passwd")).toStdString();
        std::ofstream(copy) << text;
        locks->bind(copy, "/etc/passwd");
        return found;
    }

    // The files in `folder`, by name.
    static std::vector<std::string> filesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Starts the first copy with a good line and waits for its record;
    // the line, for a second copy.
    QStringList startFirstCopy()
    {
        writeSettings("KL;V2026");
        const QStringList arguments = QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' '));
        process.setArguments(arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted(WaitMs));
        EXPECT_TRUE(waitForOwnRow()) << "stderr: " << process.readAllStandardError().toStdString();
        return arguments;
    }

    // With the user's home at `home`, which cannot hold the lock: the first
    // copy holds it in the runtime folder, and a second copy ends. Nothing
    // of the lock lands in `colleagues` (when given).
    void expectTheRuntimeFolderToHoldTheLock(const std::string& home, const std::string& colleagues = {})
    {
        ASSERT_TRUE(runtimeShown) << "no /run/user on this machine";
        ASSERT_TRUE(giveTheUserTheHome(home)) << "the user has no line in /etc/passwd";
        const QStringList arguments = startFirstCopy();
        if (HasFailure()) return;
        const std::string key = workstation() + "\n" + title;
        EXPECT_EQ(filesIn(runtimeStandIn), std::vector<std::string>{kelvora::os::lockFileName(key)});
        EXPECT_TRUE(std::filesystem::is_empty(root.filePath(QStringLiteral("locks")).toStdString()));

        QProcess second;
        prepare(second);
        second.setArguments(arguments);
        second.start();
        expectEndsAtOnceAsASecondCopy(second);
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");  // the check was on
        if (!colleagues.empty()) {
            EXPECT_TRUE(std::filesystem::is_empty(colleagues)) << "the colleague's folder received something";
        }
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(WaitMs));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(ownRow().first, 0);
        EXPECT_TRUE(std::filesystem::is_empty(runtimeStandIn));
    }

    QTemporaryDir root;
    std::unique_ptr<ApartFromRunningCopies> locks;
    std::string runtimeStandIn;  // the user's runtime folder, as the program sees it
    bool runtimeShown = false;   // whether the stand-in is shown at /run/user
    std::string title;
    QString program;
    QString settingsPath;
    std::string databasePath;
    QProcessEnvironment environment;
    QProcess process;
};

}  // namespace

TEST_F(ProgramProcess, LineAsArgumentsIsTheProgramsNotQts)
{
    // "-platform offscreen" is one of Qt's own options; on the launcher's
    // line it is part of the line. The token spans its two words, so the
    // window opens only when the program, not Qt, gets them.
    writeSettings("orm offs");
    QStringList arguments = {QStringLiteral("-platform"), QStringLiteral("offscreen")};
    arguments += QString::fromStdString(tags()).split(QLatin1Char(' '));
    process.setArguments(arguments);
    process.start();
    expectRunsRecordedAndEndsCleanly();
}

TEST_F(ProgramProcess, LineOnStandardInputStaysOffTheProcessList)
{
    writeSettings("KL;V2026");
    startWithLineOnStandardInput();
    // Read once the program runs for sure: right after the start the
    // listing can still be empty.
    ASSERT_TRUE(waitForOwnRow()) << "stderr: " << process.readAllStandardError().toStdString();

    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QByteArray listed = commandLine.readAll();
    EXPECT_EQ(listed, program.toUtf8() + QByteArray("\0-\0", 3));
    EXPECT_FALSE(listed.contains("KL;V2026"));
    expectRunsRecordedAndEndsCleanly();
}

TEST_F(ProgramProcess, MissingSettingsRefuseAndTellTheInstallerOnStandardError)
{
    // No settings file: the user sees "引數錯誤" (a box this test cannot
    // close); the installer reads why on standard error.
    process.setArguments(QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' ')));
    process.start();
    ASSERT_TRUE(process.waitForStarted(WaitMs));
    const QByteArray expected = "kelvora: " + settingsPath.toUtf8() + ": the file is missing\n";
    QByteArray errors;
    QElapsedTimer timer;
    timer.start();
    while (!errors.contains('\n') && timer.elapsed() < WaitMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    EXPECT_TRUE(errors.contains(expected)) << errors.toStdString();
    EXPECT_FALSE(errors.contains("KL;V2026"));
    EXPECT_EQ(ownRow().first, 0);
}

TEST_F(ProgramProcess, BlanksAndTabsAroundTheDsnValuesAreNotPartOfThem)
{
    const QString data = root.filePath(QStringLiteral("資料 a;b=c 'q' \"d\""));
    writeFile(root.filePath(QStringLiteral("bin/TOLM.DSN")),
              ("SITE= \tC \r\nDBQ= \t" + data + "/TOLM.mdb \t\r\n").toUtf8());
    writeSettings("KL;V2026");
    startWithLineOnStandardInput();
    expectRunsRecordedAndEndsCleanly();
}

// Standard input that no launcher writes: each is refused like a wrong
// token, with its cause, quickly and without holding what was sent.
TEST_F(ProgramProcess, StandardInputBeyondItsBoundsIsRefused)
{
    writeSettings("KL;V2026");
    struct Case {
        const char* name;
        QByteArray written;   // what the launcher writes (the input stays open)
        const char* file;     // or a file standing for the input
        const char* cause;
    };
    const Case cases[] = {
        {"100 MB without a line end", QByteArray(100 * 1000 * 1000, 'x'), nullptr,
         "no line end within the first 65536 bytes"},
        {"/dev/zero", {}, "/dev/zero", "no line end within the first 65536 bytes"},
        {"a writer that stalls after 10 bytes", QByteArray("KL;V2026 -"), nullptr, "no line within 5 seconds"},
        {"a line that is not UTF-8", QByteArray("KL;V2026 -AD=caf\xE9 -NAME=boss\n"), nullptr,
         "the line is not valid UTF-8 text"},
        {"an input closed at once", {}, "/dev/null", "the input ended before a line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess launched;
        prepare(launched);
        launched.setArguments({QStringLiteral("-")});
        if (c.file)
            launched.setStandardInputFile(QString::fromLatin1(c.file));
        QElapsedTimer sinceStart;
        sinceStart.start();
        launched.start();
        ASSERT_TRUE(launched.waitForStarted(WaitMs));
        if (!c.written.isEmpty())
            launched.write(c.written);
        expectRefusedWithin6Seconds(launched, sinceStart, QByteArray("kelvora: standard input: ") + c.cause);
    }
}

TEST_F(ProgramProcess, SettingsFileOverOneMebibyteIsRefused)
{
    QByteArray text = settingsText("KL;V2026");
    text += "# " + QByteArray(2 * 1024 * 1024, '#') + "\n";
    writeFile(settingsPath, text);
    startWithTokenExpectingRefusal("kelvora: " + settingsPath.toUtf8() + ": the file is larger than 1 MiB");
}

TEST_F(ProgramProcess, ATokenThatIsNotUtf8NamesItsCause)
{
    // A Latin-1 "é": eight characters to the eye, never a match.
    writeSettings("KL;V202\xE9");
    startWithTokenExpectingRefusal("kelvora: " + settingsPath.toUtf8() + ": LaunchToken is not valid UTF-8 text");
}

TEST_F(ProgramProcess, AProgramFolderWhoseNameIsNotUtf8FindsItsFiles)
{
    // "café" in Latin-1: the folder's name is bytes that are no UTF-8 text.
    // It holds the program, its TOLM.DSN and its kelvora.ini.
    const std::string folder = root.path().toStdString() + "/caf\xE9 kelvora";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::filesystem::copy_file(KELVORA_PROGRAM, folder + "/kelvora");
    std::filesystem::copy_file(root.filePath(QStringLiteral("bin/TOLM.DSN")).toStdString(), folder + "/TOLM.DSN");
    {
        std::ofstream ini(folder + "/kelvora.ini", std::ios::binary);
        ini << settingsText("KL;V2026").toStdString();
    }
    environment.remove(QStringLiteral("KELVORA_SETTINGS"));
    process.setProcessEnvironment(environment);
    // Started through a link with a plain name (a process is started by a
    // text name here); the program knows itself by the folder it lies in.
    const QString link = root.filePath(QStringLiteral("start/kelvora"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("start"))));
    std::filesystem::create_symlink(folder + "/kelvora", link.toStdString());
    process.setProgram(link);
    // A working folder with no settings of its own: they must not be looked for there.
    process.setWorkingDirectory(root.filePath(QStringLiteral("start")));
    process.setArguments(QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' ')));
    process.start();
    expectRunsRecordedAndEndsCleanly();
}

TEST_F(ProgramProcess, ASecondCopyWithOtherFoldersStopsSilently)
{
    const QStringList arguments = startFirstCopy();
    ASSERT_FALSE(HasFailure());

    // The same user on the same workstation, with a runtime folder, a home
    // and a temporary folder of its own.
    for (const char* folder : {"run2", "home2", "tmp2"}) {
        ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromLatin1(folder))));
        QFile::setPermissions(root.filePath(QString::fromLatin1(folder)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment other = environment;
    other.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run2")));
    other.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home2")));
    other.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp2")));
    QProcess second;
    prepare(second);
    second.setProcessEnvironment(other);
    second.setArguments(arguments);
    second.start();
    expectEndsAtOnceAsASecondCopy(second);

    // The first copy is untouched: it still runs on its row.
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(ownRow().second, static_cast<double>(process.processId()));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(WaitMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(ownRow().first, 0);
}

namespace {

// What another local user may take to stand in the program's way: the
// abstract socket name that an earlier one-copy check bound (in its three
// states), and files, links and held locks of its own in every folder of
// the program's environment that lets it write (its runtime folder, home
// and temporary folder here, open to all), under the names of the lock.
enum class Squat { FullQueue, Accepting, BoundOnly };

class Squatter {
public:
    // Starts the squatter (user nobody) and waits until it holds its ground.
    Squatter(Squat squat, const std::string& key, const std::vector<std::string>& openFolders)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::_exit(squatAndHold(squat, key, openFolders, ready[1]));
        }
        ::close(ready[1]);
        char byte = 0;
        ok_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~Squatter()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool holds() const { return ok_; }

private:
    static int squatAndHold(Squat squat, const std::string& key, const std::vector<std::string>& openFolders,
                            int ready)
    {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            return 2;
        // The earlier check's name: a hash of its word and the key.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData("kelvora\n");
        hash.addData(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())));
        const QByteArray name = "kelvora-instance/" + hash.result().toHex();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const int held = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(held, reinterpret_cast<const sockaddr*>(&address), length) != 0)
            return 3;
        if (squat != Squat::BoundOnly && ::listen(held, 0) != 0)
            return 4;
        if (squat == Squat::FullQueue) {
            // One call waits in a queue of none: the next finds it full.
            for (int i = 0; i < 2; ++i) {
                const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                const int rc = ::connect(caller, reinterpret_cast<const sockaddr*>(&address), length);
                if (i == 1 && (rc == 0 || errno != EAGAIN))
                    return 5;
            }
        }
        // Files of its own under the lock's names, held where it can; links
        // to the user's real lock folder.
        const std::string file = kelvora::os::lockFileName(key);
        for (const std::string& folder : openFolders) {
            for (const std::string& dir : {folder, folder + "/kelvora", folder + "/.local",
                                           folder + "/.local/state", folder + "/.local/state/kelvora"})
                ::mkdir(dir.c_str(), 0777);
            for (const std::string& dir : {folder, folder + "/kelvora", folder + "/.local/state/kelvora"}) {
                const int fd = ::open((dir + "/" + file).c_str(), O_RDWR | O_CREAT, 0666);
                if (fd >= 0)
                    ::flock(fd, LOCK_EX | LOCK_NB);
            }
            ::symlink(userLockFolder().c_str(), (folder + "/locks").c_str());
        }
        // Near the real lock it may write nothing.
        const std::string real = userLockFolder();
        if (::open((real + "/" + file).c_str(), O_RDWR | O_CREAT, 0666) >= 0
            || ::mkdir((real + "/x").c_str(), 0777) == 0)
            return 6;
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1)
            return 7;
        for (;;) {
            if (squat == Squat::Accepting) {
                const int caller = ::accept(held, nullptr, nullptr);
                if (caller >= 0)
                    ::close(caller);
            } else {
                ::pause();
            }
        }
    }

    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace

// Another local user cannot keep the program from opening, nor let a
// second copy in beside the first, whatever it squats.
TEST_F(ProgramProcess, AnotherUserCanNeitherKeepTheProgramClosedNorLetASecondCopyIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a squatter under another user id";
    writeSettings("KL;V2026");
    // Folders of the program's environment that another user may write in.
    std::vector<std::string> openFolders;
    for (const char* folder : {"open-run", "open-home", "open-tmp"}) {
        const std::string path = root.filePath(QString::fromLatin1(folder)).toStdString();
        ASSERT_EQ(::mkdir(path.c_str(), 01777), 0);
        ASSERT_EQ(::chmod(path.c_str(), 01777), 0);
        openFolders.push_back(path);
    }
    ASSERT_EQ(::chmod(root.path().toLocal8Bit().constData(), 0755), 0);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(openFolders[0]));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(openFolders[1]));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(openFolders[2]));
    const QStringList arguments = QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' '));
    const std::string key = workstation() + "\n" + title;

    struct Case { const char* name; Squat squat; };
    const Case cases[] = {{"a full queue", Squat::FullQueue},
                          {"accepting", Squat::Accepting},
                          {"bound, not listening", Squat::BoundOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Squatter squatter(c.squat, key, openFolders);
        ASSERT_TRUE(squatter.holds());
        // The user's own lock folder, as the program finds it.
        QProcess first;
        prepare(first, false);
        first.setArguments(arguments);
        first.start();
        ASSERT_TRUE(first.waitForStarted(WaitMs));
        QElapsedTimer timer;
        timer.start();
        while (ownRow().first != 1 && timer.elapsed() < WaitMs && !first.waitForFinished(100)) {
        }
        ASSERT_EQ(ownRow().first, 1) << "the program did not open; stderr: "
                                     << first.readAllStandardError().toStdString();

        // The user's second copy, with a runtime folder and a home of its own.
        QProcessEnvironment other = environment;
        other.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        other.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        QProcess second;
        prepare(second, false);
        second.setProcessEnvironment(other);
        second.setArguments(arguments);
        second.start();
        expectEndsAtOnceAsASecondCopy(second);

        EXPECT_EQ(first.state(), QProcess::Running);
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(WaitMs));
        EXPECT_EQ(ownRow().first, 0);
    }
}

// Homes that cannot hold the lock: a second copy still ends, its lock held
// in the user's runtime folder.
TEST_F(ProgramProcess, ASecondCopyEndsOnAHomeThatKeepsNoModes)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/fuse on this machine: no home without modes to mount";
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        GTEST_SKIP() << "bindfs is missing (scripts/setup installs it)";
    // A view that shows every entry 0755 and ignores every change of mode,
    // as a network home mounted without Unix modes does.
    const std::string under = root.filePath(QStringLiteral("home-under")).toStdString();
    const std::string home = root.filePath(QStringLiteral("home-without-modes")).toStdString();
    std::filesystem::create_directories(under);
    std::filesystem::create_directories(home);
    QProcess mount;
    mount.start(QStringLiteral("bindfs"), {QStringLiteral("-p"), QStringLiteral("0755"), QStringLiteral("--chmod-ignore"),
                                          QString::fromStdString(under), QString::fromStdString(home)});
    ASSERT_TRUE(mount.waitForFinished(WaitMs) && mount.exitCode() == 0)
        << "bindfs: " << mount.readAllStandardError().toStdString();
    struct Unmount {
        std::string at;
        ~Unmount()
        {
            if (::umount2(at.c_str(), 0) != 0)
                ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{home};
    expectTheRuntimeFolderToHoldTheLock(home);
    // The home's lock folder was tried, and holds nothing.
    EXPECT_TRUE(std::filesystem::is_directory(under + "/.local/state/kelvora"));
    EXPECT_TRUE(std::filesystem::is_empty(under + "/.local/state/kelvora"));
}

TEST_F(ProgramProcess, ASecondCopyEndsWithAMissingHome)
{
    expectTheRuntimeFolderToHoldTheLock(root.filePath(QStringLiteral("no-such-home")).toStdString());
    EXPECT_FALSE(std::filesystem::exists(root.filePath(QStringLiteral("no-such-home")).toStdString()));
}

// A colleague who may write in the user's group-writable home has put a
// link to a folder of theirs at ~/.local.
TEST_F(ProgramProcess, ASecondCopyEndsPastAColleaguesLinkInASharedHome)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a colleague under another user id";
    const std::string home = root.filePath(QStringLiteral("shared-home")).toStdString();
    const std::string theirs = root.filePath(QStringLiteral("colleague")).toStdString();
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::chown(home.c_str(), ::geteuid(), 65534), 0);
    ASSERT_EQ(::chmod(home.c_str(), 02775), 0);
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(root.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(asColleague([&] { return ::symlink(theirs.c_str(), (home + "/.local").c_str()) == 0; }))
        << "the colleague could not put the link in the home";
    expectTheRuntimeFolderToHoldTheLock(home, theirs);
}

// A file system that refuses every lock for want of locks (not for a
// holder): the program opens, and one line on standard error says the
// check is off and why.
TEST_F(ProgramProcess, AFlockRefusedForWantOfLocksOpensTheProgramAndSaysWhy)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KELVORA_NO_LOCKS));
    prepare(process);
    writeSettings("KL;V2026");
    process.setArguments(QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' ')));
    QElapsedTimer sinceStart;
    sinceStart.start();
    process.start();
    ASSERT_TRUE(process.waitForStarted(WaitMs));
    qint64 tookMs = 0;
    const QByteArray errors = firstErrorLines(process, sinceStart, tookMs);
    const std::string file = kelvora::os::lockFileName(workstation() + "\n" + title);
    const std::string refused = std::string(": ") + std::strerror(ENOLCK);
    const std::string runtime = userRuntimeFolder();
    EXPECT_EQ(errors.toStdString(), "kelvora: the one-copy check is off, no folder can hold its lock: "
                                        + userLockFolder() + "/" + file + refused + "; "
                                        + (runtimeShown ? runtime + "/" + file + refused : runtime + ": missing")
                                        + "\n");
    ASSERT_TRUE(waitForOwnRow()) << "the program did not open";
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(WaitMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(ownRow().first, 0);
}

// A logout (SIGTERM, SIGHUP) in the middle of a run. A test build of the
// program (program_driver.cpp) presses an output button over a sample print
// shop of 3,000 work orders; with its writes slowed (4 ms a statement) the
// cost repair or the refill keeps the database locked for seconds.
class ProgramDriven : public ProgramProcess {
protected:
    db::Connection open() const
    {
        return db::Connection("Data Source=" + db::ConnectionString::quoteValue(databasePath));
    }

    // The test build over a sample whose administrator is the launcher's
    // user; nothing to repair unless `costsToRepair`; a row of ours in the
    // vendor totals (a refill deletes it first).
    void prepareSample(bool costsToRepair)
    {
        ASSERT_TRUE(QFile::remove(program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_DRIVEN_PROGRAM), program));
        QTemporaryDir sampleDir;
        ASSERT_TRUE(sampleDir.isValid());
        kelvora::sample::SampleOptions options;
        options.outPath = sampleDir.filePath(QStringLiteral("TOLM.mdb")).toStdString();
        options.today = {2024, 6, 30};
        options.orders = 3000;
        options.host = kelvora::os::machineName();
        options.user = "boss";
        options.dataDir = KELVORA_DATA_DIR;
        kelvora::sample::writeSampleDatabase(options);
        ASSERT_TRUE(std::filesystem::remove(databasePath));
        std::filesystem::copy_file(options.outPath, databasePath);

        db::Connection connection = open();
        if (costsToRepair)
            connection.execute("update [PWORK] set COST = COST + 1");
        else
            connection.execute("update [PWORK] set COST = (select Kelvora2.[SUM] from [Kelvora2] "
                               "where Kelvora2.PO = PWORK.PO) where PO in (select PO from [Kelvora2])");
        connection.execute("insert into [Kelvora_tmp1] (IDUSER, PO, EMPNO) values (?, 'OLD', '')", {workstation()});
        writeSettings("KL;V2026");
    }

    // Starts it; it presses `output` once its window is up.
    void startDriven(const char* output, bool slowWrites, const QString& printTo = {})
    {
        environment.insert(QStringLiteral("KELVORA_DRIVE"), QString::fromUtf8(output));
        if (slowWrites)
            environment.insert(QStringLiteral("KELVORA_DRIVE_SLOW"), QStringLiteral("1"));
        if (!printTo.isEmpty())
            environment.insert(QStringLiteral("KELVORA_DRIVE_PRINT_TO"), printTo);
        prepare(process);
        process.setArguments(QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' ')));
        process.start();
        ASSERT_TRUE(process.waitForStarted(WaitMs));
        started.start();
    }

    // Waits until the program has named a window with `what` on standard
    // error after `after` (what it said before), or until `also` holds.
    bool waitForShown(const QByteArray& what, qsizetype after = 0, const std::function<bool()>& also = {})
    {
        while (started.elapsed() < WaitMs && process.state() == QProcess::Running) {
            if (said.indexOf(what, after) >= 0 && (!also || also()))
                return true;
            process.waitForReadyRead(20);
            said += process.readAllStandardError();
        }
        return false;
    }

    // Every row of the table in its stored order, as one digest.
    QByteArray digest(const char* table) const
    {
        db::Connection connection = open();
        const db::Recordset rows = connection.query(std::string("select * from [") + table + "] order by rowid");
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto& row : rows.rows()) {
            for (const db::Value& value : row) {
                hash.addData(QByteArray::fromStdString(value.isNull() ? std::string("\\0") : value.toText()));
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\n", 1));
        }
        return hash.result().toHex() + " " + QByteArray::number(rows.recordCount());
    }

    // Whether another connection can take the write lock without waiting.
    bool writableAtOnce() const
    {
        db::Connection connection = open();
        sqlite3_busy_timeout(connection.handle(), 0);
        try {
            connection.beginTrans();
        } catch (const std::exception&) {
            return false;
        }
        connection.rollbackTrans();
        return true;
    }

    // Sends the signal; the program ends within 5 seconds as after Esc:
    // status 0, its record gone, no box shown, the database free at once.
    void expectClosedAsEscOn(int signal)
    {
        EXPECT_EQ(ownRow().first, 1);
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        const bool ended = process.waitForFinished(10000);
        const qint64 tookMs = sinceSignal.elapsed();
        said += process.readAllStandardError();
        ASSERT_TRUE(ended) << "still running 10 s after the signal: " << said.toStdString();
        EXPECT_LT(tookMs, 5000);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_FALSE(said.contains("QMessageBox")) << said.toStdString();
        EXPECT_TRUE(writableAtOnce());
        EXPECT_EQ(ownRow().first, 0);
    }

    QElapsedTimer started;
    QByteArray said;   // the program's standard error so far
};

// The signal comes inside the run's transaction, once the progress window
// shows: the run stops, its transaction rolls back, the program closes.
struct StopCase {
    const char* output;    // the button the driver presses
    int signal;
    bool costsToRepair;    // the signal meets the cost repair, else the refill
};

class ProgramStoppedMidRun : public ProgramDriven, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ProgramStoppedMidRun, ClosesAsEscDoesWithTheRunUndone)
{
    const StopCase& c = GetParam();
    prepareSample(c.costsToRepair);
    const QByteArray works = digest("PWORK");
    const QByteArray vendorTotals = digest("Kelvora_tmp1");
    startDriven(c.output, true);
    ASSERT_TRUE(waitForShown("shown QProgressDialog", 0, [this] { return !writableAtOnce(); }))
        << "no progress window over a transaction: " << said.toStdString();
    expectClosedAsEscOn(c.signal);
    EXPECT_EQ(digest("PWORK"), works);
    EXPECT_EQ(digest("Kelvora_tmp1"), vendorTotals);
}

INSTANTIATE_TEST_SUITE_P(
    OutputsAndSignals, ProgramStoppedMidRun,
    ::testing::Values(StopCase{"preview", SIGTERM, true}, StopCase{"preview", SIGHUP, false},
                      StopCase{"excel", SIGHUP, true}, StopCase{"print", SIGTERM, false}),
    [](const ::testing::TestParamInfo<StopCase>& info) {
        return std::string(info.param.output) + (info.param.signal == SIGTERM ? "_SIGTERM" : "_SIGHUP")
               + (info.param.costsToRepair ? "_InTheCostRepair" : "_InTheRefill");
    });

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// While printing pages to a file (the progress window back after the print
// dialog, the save's temporary file begun beside the file), the signal
// stops the painting; nothing of the print is left in its folder.
TEST_F(ProgramDriven, ALogoutWhilePagesArePrintedStopsThePrint)
{
    prepareSample(false);
    const QByteArray works = digest("PWORK");
    const QString folder = root.filePath(QStringLiteral("prints"));
    ASSERT_TRUE(QDir().mkpath(folder));
    startDriven("print", false, folder + QStringLiteral("/printed.pdf"));
    ASSERT_TRUE(waitForShown("shown QPrintDialog")) << said.toStdString();
    const qsizetype dialogAt = said.indexOf("shown QPrintDialog");
    ASSERT_TRUE(waitForShown("shown QProgressDialog", dialogAt, [&] { return !entriesOf(folder).isEmpty(); }))
        << said.toStdString();
    ASSERT_EQ(entriesOf(folder).size(), 1);
    ASSERT_TRUE(entriesOf(folder).front().startsWith(QLatin1Char('.'))) << "the print ended before the signal";
    expectClosedAsEscOn(SIGTERM);
    EXPECT_EQ(digest("PWORK"), works);
    EXPECT_EQ(entriesOf(folder), QStringList{});
}

// A modal window over the run (the preview, the print dialog, the export
// dialog before 開始轉檔) is no work under way: the signal closes the
// program as before, from that window.
TEST_F(ProgramDriven, ALogoutOverThePreviewThePrintOrTheExportDialogClosesAsBefore)
{
    for (const auto& [output, window] : {std::pair{"preview", "shown kelvora::report::PreviewWindow"},
                                         std::pair{"print", "shown QPrintDialog"},
                                         std::pair{"excel", "shown kelvora::excel::ExportDialog"}}) {
        SCOPED_TRACE(output);
        prepareSample(false);
        said.clear();
        startDriven(output, false);
        ASSERT_TRUE(waitForShown(window)) << said.toStdString();
        expectClosedAsEscOn(SIGTERM);
    }
}

// Table two exported to a path where an old workbook lies (the driver
// presses 開始轉檔 after "export starts"), its vendor reads slowed (4 ms a
// statement, seconds for the run): the signal stops the export at its next
// step; the old workbook stays as it was and nothing of the save is left
// beside it.
TEST_F(ProgramDriven, ALogoutDuringAnExportStopsItAndKeepsTheOldWorkbook)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        prepareSample(false);
        said.clear();
        const QString folder = root.filePath(QStringLiteral("excel-%1").arg(signal));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString workbook = folder + QStringLiteral("/成本分析.xlsx");
        const QByteArray old = "the old workbook, as the user left it\n";
        {
            QFile file(workbook);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        environment.insert(QStringLiteral("KELVORA_DRIVE_EXCEL_TO"), workbook);
        environment.insert(QStringLiteral("KELVORA_DRIVE_SLOW"), QStringLiteral("reads"));
        startDriven("excel", false);
        ASSERT_TRUE(waitForShown("export starts")) << said.toStdString();
        // Well into the reads: 3,000 work orders' vendors at 4 ms each.
        QElapsedTimer underWay;
        underWay.start();
        while (underWay.elapsed() < 1000 && process.state() == QProcess::Running)
            process.waitForFinished(50);
        ASSERT_EQ(process.state(), QProcess::Running) << said.toStdString();
        expectClosedAsEscOn(signal);

        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("成本分析.xlsx")});
    }
}
