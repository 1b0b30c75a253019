// The program started as a process, the way the launcher starts it: the
// line as arguments or on standard input, the settings file, a database in
// a folder whose name needs quoting, the open-program row while it runs;
// and started with what no launcher should send: lines beyond their
// bounds, settings files too large or not UTF-8, a program folder whose
// name is not UTF-8, a second copy with other folders.
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/os/user_info.h"
#include "support/temp_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace db = kelvora::db;

constexpr int WaitMs = 30000;  // generous: the machine may be busy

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
        process.setProcessEnvironment(environment);
        process.setProgram(program);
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
            {kelvora::os::machineName() + "\\" + kelvora::os::logonUserName(), title});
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

    QTemporaryDir root;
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
        launched.setProcessEnvironment(environment);
        launched.setProgram(program);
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
    writeSettings("KL;V2026");
    const QStringList arguments = QString::fromStdString("KL;V2026 " + tags()).split(QLatin1Char(' '));
    process.setArguments(arguments);
    process.start();
    ASSERT_TRUE(process.waitForStarted(WaitMs));
    ASSERT_TRUE(waitForOwnRow()) << "stderr: " << process.readAllStandardError().toStdString();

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
    second.setProcessEnvironment(other);
    second.setProgram(program);
    second.setArguments(arguments);
    second.start();
    ASSERT_TRUE(second.waitForFinished(WaitMs)) << "the second copy keeps running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError(), QByteArray());

    // The first copy is untouched: it still runs on its row.
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(ownRow().second, static_cast<double>(process.processId()));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(WaitMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(ownRow().first, 0);
}
