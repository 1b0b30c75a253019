// The program started as a process, the way the launcher starts it: the
// line as arguments or on standard input, the settings file, a database in
// a folder whose name needs quoting, the open-program row while it runs.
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
        writeFile(settingsPath, QByteArray("[install]\nLaunchToken=") + token.c_str() + "\nProgramTitle=Kelvora\n");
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
            "select LPID from SYSUSER1 where ID = ? and FUNC = 'Kelvora'",
            {kelvora::os::machineName() + "\\" + kelvora::os::logonUserName()});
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

    QTemporaryDir root;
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
    process.setArguments({QStringLiteral("-")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(WaitMs));
    process.write(QByteArray::fromStdString("KL;V2026 " + tags() + "\n"));
    process.closeWriteChannel();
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
