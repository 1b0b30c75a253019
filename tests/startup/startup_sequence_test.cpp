// The start-up sequence on a fixture database: opens, ends silently for a
// second copy, refuses a line without the token.
#include "platform/os/single_instance.h"
#include "platform/ui/user_messages.h"
#include "startup/installation_settings.h"
#include "startup/main_window_factory.h"
#include "startup/shared_values.h"
#include "startup/startup_sequence.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace kelvora::startup;

namespace {

// Drives Main through a whole start-up on a temporary database, using its own home folder, its own
// lock folder and a window factory that only counts its calls. The cases show that the settings
// load and the temp file under the home's .cache are handled before the outcome is decided. Only
// after the token and the one-copy check is the window built and shown. Refused lines record a
// message, while one-copy outcomes and settings-file or line-reading problems go to the error
// stream.
const char* Token = "Tk8x2Qa9";

class Startup : public ::testing::Test {
protected:
    Startup()
    {
        // shared() outlives each test, so it is cleared here and again in the destructor.
        resetShared();
        home = root.path().toStdString() + "/home";
        QDir().mkpath(QString::fromStdString(home));
        // Only the company and two users with empty rights rows are seeded; SYSLOAD stays empty
        // unless a test fills it.
        database.exec("insert into COMPANY (COMPANY) values ('好印刷');"
                      "insert into 使用者資料 (使用者, 管理者) values ('boss', 'Y'), ('ann', 'N');"
                      "insert into 使用者資料明細 (使用者, 成本分析細部) values ('boss', ''), ('ann', '');");
        // Text on both sides of the token still lets start-up go on, as the first test shows.
        context.commandLine =
            std::string("x") + Token + "y -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=99";
        // The database lies in the program folder: no TOLM.DSN there.
        context.location = {database.folder() + "/", "PC01", "ann", home, ""};
        // The token is set directly here; two tests read it through readInstallationSettings
        // instead.
        context.installation.LaunchToken = Token;
        context.instance = &instance;
        // Counting builds lets a test prove that no window was made when start-up ended early.
        setMainWindowFactory([this] {
            ++built;
            return std::make_unique<QWidget>();
        });
    }
    ~Startup() override
    {
        // Clears the factory so its lambda, which captures this, does not outlive the fixture.
        setMainWindowFactory({});
        resetShared();
    }

    // Main empties or creates this file, and the tests check it by its size.
    QString tempFile() const { return QString::fromStdString(home + "/.cache/TOLM.TXT"); }

    QTemporaryDir root;
    std::string home;
    kelvora::test::TempDatabase database;
    // A lock folder of this fixture's own: no copy running beside the test holds it.
    std::string locks() const { return root.path().toStdString() + "/locks"; }
    // Declared after root, so locks() reads a folder that already exists: members are built in
    // declaration order.
    kelvora::os::SingleInstance instance{locks()};
    kelvora::ui::ScopedRecordedMessages messages;
    StartupContext context;
    int built = 0;
};

}  // namespace

TEST_F(Startup, ValidLineOpensTheMainWindowWithEverythingLoaded)
{
    std::unique_ptr<QWidget> window;
    EXPECT_EQ(Main(context, window), StartupOutcome::MainWindowShown);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(messages.messages.empty());
    const SharedValues& values = shared();
    EXPECT_EQ(values.DatabaseFolder, database.folder() + "/");
    // Built from the program folder and TOLM.mdb.
    EXPECT_EQ(values.ConnectionString,
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database.folder()
                  + "/TOLM.mdb;Jet OLEDB:Database Password=tavo5827tavo5827");
    // The computer and user names are joined by a backslash.
    EXPECT_EQ(values.WorkstationId, "PC01\\ann");
    EXPECT_EQ(values.CurrentUserName, "ann");
    EXPECT_EQ(values.CompanyName, "好印刷");
    EXPECT_DOUBLE_EQ(values.LauncherWindow, 99);
    EXPECT_EQ(values.ProgramTitle, "Kelvora");
    // With no SYSLOAD row the Excel folder falls back to the home folder with a trailing slash.
    EXPECT_EQ(values.ExcelFolder, home + "/");  // no SYSLOAD row: the home folder
    EXPECT_EQ(values.GridLineColor, "4868863");
    EXPECT_EQ(values.GridBackColorBkg, "12632064");
    EXPECT_EQ(values.GridSelBackColor, "16747326");
    EXPECT_TRUE(QFile::exists(tempFile()));
}

TEST_F(Startup, AStoredExcelFolderIsKeptOnlyWhenItIsAFolderHere)
{
    const std::string existing = root.path().toStdString() + "/xls";
    QDir().mkpath(QString::fromStdString(existing));
    struct Case {
        std::string stored;
        std::string expected;
    };
    // A stored folder is kept only when it is an absolute path to a folder that exists here.
    // Anything else falls back to the home folder.
    const Case cases[] = {
        {"", home + "/"},
        {"D:\\EXCEL\\", home + "/"},                // a Windows-era drive letter
        {"\\\\server\\share\\", home + "/"},        // a Windows share
        {"/srv/no-such-folder/", home + "/"},         // missing here
        {"xls", home + "/"},                          // relative: would follow the working folder
        {existing, existing},                         // kept as stored: no "/" added
        {existing + "/", existing + "/"},
    };
    for (const Case& c : cases) {
        // Each pass starts from clean shared values and a single SYSLOAD row.
        resetShared();
        database.exec("delete from SYSLOAD");
        database.exec("insert into SYSLOAD (ID, COMPUTER, EXCEL) values ('PC01\\ann', 'PC01', '" + c.stored + "');");
        std::unique_ptr<QWidget> window;
        Main(context, window);
        EXPECT_EQ(shared().ExcelFolder, c.expected) << c.stored;
    }
}

TEST_F(Startup, SecondCopyEndsSilentlyAfterRecreatingTheTempFile)
{
    // The first copy holds the workstation and the title, whatever folders
    // the second one is given.
    kelvora::os::SingleInstance first(locks());
    ASSERT_FALSE(first.anotherInstanceRuns("PC01\\ann\nKelvora"));

    // The leftover content shows that Main empties the temp file even when it ends as a second
    // copy.
    QDir().mkpath(QString::fromStdString(home + "/.cache"));
    QFile old(tempFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("left over");
    old.close();

    std::ostringstream errors;
    context.errorStream = &errors;
    std::unique_ptr<QWidget> window;
    EXPECT_EQ(Main(context, window), StartupOutcome::AnotherInstance);
    EXPECT_FALSE(window);
    EXPECT_EQ(errors.str(), "kelvora: another copy already runs for PC01\\ann under the title Kelvora; this copy ends\n");
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(QFileInfo(tempFile()).size(), 0);
    EXPECT_EQ(shared().CompanyName, "好印刷");  // the settings were loaded all the same
}

TEST_F(Startup, ACopyThatCannotTellOpensAndSaysWhyOnStandardError)
{
    // No folder can hold the lock: the home is missing, and so is the
    // runtime folder.
    kelvora::os::SingleInstance cannotTell(
        kelvora::os::LockPlaces{root.path().toStdString() + "/no-home", root.path().toStdString() + "/no-run"});
    context.instance = &cannotTell;
    std::ostringstream errors;
    context.errorStream = &errors;
    std::unique_ptr<QWidget> window;
    // Not being able to tell does not stop start-up: the window opens and the reason goes only to
    // the error stream.
    EXPECT_EQ(Main(context, window), StartupOutcome::MainWindowShown);
    EXPECT_TRUE(window);
    EXPECT_EQ(errors.str(), "kelvora: the one-copy check is off, no folder can hold its lock: " + root.path().toStdString()
                                + "/no-home: missing; " + root.path().toStdString() + "/no-run: missing\n");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Startup, LineWithoutTheTokenIsRefused)
{
    struct Case { const char* name; std::string line; std::string token; };
    // The token is matched case-sensitively, and an empty token setting accepts no line.
    const Case cases[] = {
        {"empty line", "", Token},
        {"token in another case", "tk8x2Qa9 -AD=boss -NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=99", Token},
        {"empty token setting", "-AD=boss -NAME=ann -ID=E01 -XLS=.x -DOC=.d -PID=99", ""},
    };
    QDir().mkpath(QString::fromStdString(home + "/.cache"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        messages.messages.clear();
        QFile old(tempFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left over");
        old.close();
        context.commandLine = c.line;
        context.installation.LaunchToken = c.token;
        // A lock folder of its own for each case keeps the passes from sharing one lock.
        kelvora::os::SingleInstance own(locks() + "-" + c.name);
        context.instance = &own;
        std::unique_ptr<QWidget> window;
        EXPECT_EQ(Main(context, window), StartupOutcome::MissingToken);
        EXPECT_FALSE(window);
        ASSERT_FALSE(messages.messages.empty());
        const auto& last = messages.messages.back();
        EXPECT_EQ(last.text, QStringLiteral("引數錯誤"));
        EXPECT_EQ(last.title, QStringLiteral("錯誤"));
        EXPECT_EQ(last.icon, kelvora::ui::MessageIcon::Critical);
        // The whole initialisation ran before the line was refused.
        EXPECT_EQ(QFileInfo(tempFile()).size(), 0);
        EXPECT_EQ(shared().CompanyName, "好印刷");
        EXPECT_EQ(shared().CurrentUserName, "boss");  // without the token: the first administrator
    }
    // No refused case ever reaches the window factory.
    EXPECT_EQ(built, 0);
}

TEST_F(Startup, TokenFromTheSettingsFileIsMatchedWhole)
{
    const std::string path = root.path().toStdString() + "/kelvora.ini";
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The semicolon stays inside the value, so the token is KL;V2026 in full.
    file.write("[install]\nLaunchToken=KL;V2026\n");
    file.close();
    context.installation = readInstallationSettings(path);
    std::ostringstream errors;
    context.errorStream = &errors;
    const std::string tags = " -AD=boss -NAME=ann -ID=E01 -XLS=.xlsx -DOC=.docx -PID=99";

    std::unique_ptr<QWidget> window;
    // KL is only the start of the token, so the line is refused.
    context.commandLine = "KL" + tags;
    EXPECT_EQ(Main(context, window), StartupOutcome::MissingToken);
    EXPECT_EQ(errors.str(), "");  // the settings are sound: only the line is wrong
    context.commandLine = "KL;V2026" + tags;
    EXPECT_EQ(Main(context, window), StartupOutcome::MainWindowShown);
    EXPECT_TRUE(window);
}

TEST_F(Startup, SettingsWithoutATokenRefuseAndTellTheInstaller)
{
    const std::string path = root.path().toStdString() + "/missing.ini";
    context.installation = readInstallationSettings(path);
    std::ostringstream errors;
    context.errorStream = &errors;
    std::unique_ptr<QWidget> window;
    EXPECT_EQ(Main(context, window), StartupOutcome::MissingToken);
    // A missing settings file leaves the token empty, which refuses the line and names the file on
    // the error stream.
    EXPECT_EQ(errors.str(), "kelvora: " + path + ": the file is missing\n");
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, QStringLiteral("引數錯誤"));
    EXPECT_EQ(built, 0);
}

TEST_F(Startup, ARefusedLineIsRefusedLikeAWrongTokenAndNamesItsCause)
{
    context.commandLine.clear();
    // With a refusal set, Main refuses as for a missing token and prints the refusal text followed
    // by a newline.
    context.lineRefusal = "kelvora: standard input: no line within 5 seconds";
    std::ostringstream errors;
    context.errorStream = &errors;
    std::unique_ptr<QWidget> window;
    EXPECT_EQ(Main(context, window), StartupOutcome::MissingToken);
    EXPECT_EQ(errors.str(), "kelvora: standard input: no line within 5 seconds\n");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages.back().text, QStringLiteral("引數錯誤"));
    EXPECT_EQ(built, 0);
}

// No right limits the administrator, so a missing rights row is no
// failure for the -AD= user; anybody else without one is an unknown.
TEST_F(Startup, OnlyTheAdministratorStartsWithoutARightsRow)
{
    const std::string stored = root.path().toStdString() + "/xls/";
    QDir().mkpath(QString::fromStdString(stored));
    // No user keeps a rights row. SYSLOAD names an existing folder, so finding it loaded shows the
    // load went past the rights.
    database.exec("delete from 使用者資料明細;"
                  "insert into SYSLOAD (ID, COMPUTER, EXCEL) values ('PC01\\ann', 'PC01', '" + stored + "');");
    struct Case { const char* name; std::string user; bool failure; };
    const Case cases[] = {{"administrator", "boss", false}, {"another user", "ann", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        messages.messages.clear();
        context.commandLine =
            std::string(Token) + " -AD=boss -NAME=" + c.user + " -ID=E01 -XLS=.xlsx -DOC=.docx -PID=99";
        kelvora::os::SingleInstance own(locks() + "-" + c.name);
        context.instance = &own;
        std::unique_ptr<QWidget> window;
        // A failed settings load does not stop start-up: both users get the main window.
        EXPECT_EQ(Main(context, window), StartupOutcome::MainWindowShown);
        const SharedValues& values = shared();
        if (c.failure) {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].title, QStringLiteral("取得系統相關設定資料錯誤"));
            // The message names the user whose rights row is missing.
            EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("使用者：ann")));
            EXPECT_FALSE(values.CostRightsLoaded);
            EXPECT_TRUE(values.ownRecordsOnly());
            EXPECT_FALSE(values.mayExportExcel());
        } else {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_TRUE(values.CostRightsLoaded);
            EXPECT_EQ(values.CostRights, "");
            EXPECT_FALSE(values.ownRecordsOnly());
            EXPECT_FALSE(values.customerPickerOwnOnly());
            EXPECT_TRUE(values.mayExportExcel());
            EXPECT_EQ(values.ExcelFolder, stored);  // the load went on past the rights
        }
    }
}
