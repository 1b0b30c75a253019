// DatabaseFolder and TempFolder by the state of TOLM.DSN; TOLM.TXT; the
// connection string.
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/ui/user_messages.h"
#include "startup/database_location.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>

using namespace kelvora::startup;

namespace {

// An ASSERT inside this void helper only returns from the helper, so a failed open marks the test
// failed but the calling test keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds a temporary root holding a program folder (with a blank in its name, ending in a slash)
// and a user home folder, so no real paths are touched.
class Location : public ::testing::Test {
protected:
    Location()
    {
        program = root.path().toStdString() + "/Program Files/kelvora/";
        home = root.path().toStdString() + "/home/mary";
        QDir().mkpath(QString::fromStdString(program));
        QDir().mkpath(QString::fromStdString(home));
    }

    // TOLM.DSN is removed first, so std::nullopt means the file is missing and every call starts
    // from the given bytes only. An empty program folder in the inputs is replaced by the
    // fixture's.
    SharedValues locate(std::optional<QByteArray> dsn, LocationInputs inputs = {})
    {
        const QString path = QString::fromStdString(program + "TOLM.DSN");
        QFile::remove(path);
        if (dsn)
            writeFile(path, *dsn);
        if (inputs.programFolder.empty())
            inputs.programFolder = program;
        SharedValues values;
        LocateDatabase(inputs, values);
        return values;
    }

    // The fields are, in order: program folder, computer name, user name, HOME and the cache
    // variable. An empty cache variable makes the temporary folder HOME + "/.cache/".
    LocationInputs withHome() const { return {program, "PC01", "mary", home, ""}; }

    QTemporaryDir root;
    std::string program;
    std::string home;
};

}  // namespace

TEST_F(Location, DatabaseFolderByTheStateOfTolmDsn)
{
    // Only SITE=C takes its folder from DBQ=. For example, "site=c\r\ndbq=/srv/Shop Data/tolm.mdb"
    // gives "/srv/Shop Data/" and site "C": names match in any case, the site code is reported
    // upper-case, and the folder is the text between DBQ= and the first later TOLM.MDB, trimmed.
    // Any other case leaves the program folder, marked P.
    const std::string P = "P";  // stands for the program folder in the table
    struct Case { const char* name; std::optional<QByteArray> dsn; std::string database; std::string site; };
    const Case cases[] = {
        {"missing", std::nullopt, P, ""},
        {"empty", QByteArray(""), P, ""},
        {"only a byte-order mark", QByteArray("\xEF\xBB\xBF"), P, ""},
        {"first character quote", QByteArray("'SITE=C\nDBQ=/srv/db/TOLM.MDB"), P, ""},
        {"no SITE=", QByteArray("DBQ=/srv/db/TOLM.MDB"), P, ""},
        {"other site code", QByteArray("SITE=D\nDBQ=/srv/db/TOLM.MDB"), P, "D"},
        {"nothing after SITE=", QByteArray("DBQ=/srv/db/TOLM.MDB\nSITE="), P, ""},
        {"site C, lower case, case of the folder kept",
         QByteArray("site=c\r\ndbq=/srv/Shop Data/tolm.mdb\r\n"), "/srv/Shop Data/", "C"},
        {"byte-order mark ahead of the entries", QByteArray("\xEF\xBB\xBFSITE=C DBQ=/x/TOLM.mdb"), "/x/", "C"},
        {"DBQ= directly followed by TOLM.MDB", QByteArray("SITE=C DBQ=TOLM.MDB"), P, "C"},
        {"site C without DBQ=", QByteArray("SITE=C"), P, "C"},
        {"DBQ= without a later TOLM.MDB", QByteArray("SITE=C DBQ=/srv/db/"), P, "C"},
        {"folder without a trailing slash is kept as cut", QByteArray("SITE=C DBQ=/srv/dbTOLM.MDB"),
         "/srv/db", "C"},
        {"first TOLM.MDB after DBQ=", QByteArray("TOLM.MDB SITE=C DBQ=/a/TOLM.MDB/b/TOLM.MDB"), "/a/", "C"},
        {"blanks and tabs around the values, as written by hand",
         QByteArray("SITE= \tc \r\nDBQ= \t/srv/Shop Data/TOLM.mdb \t\r\n"), "/srv/Shop Data/", "C"},
        {"blanks inside the folder stay", QByteArray("SITE=C\nDBQ=/srv/a b /TOLM.MDB"), "/srv/a b /", "C"},
        {"only blanks after DBQ=", QByteArray("SITE=C\nDBQ= \t TOLM.MDB"), P, "C"},
        {"only blanks after SITE=", QByteArray("DBQ=/srv/db/TOLM.MDB\nSITE= \t"), P, ""},
        // A value ends with its line: the next line's first letter is no site code.
        {"empty SITE= before a line", QByteArray("SITE=\nCOMPUTER=PC01\nDBQ=/srv/db/TOLM.MDB"), P, ""},
        {"blank SITE= before a CR LF line", QByteArray("SITE= \t\r\nCOMPUTER=PC01\r\nDBQ=/srv/db/TOLM.MDB"), P, ""},
        {"empty DBQ= before a line", QByteArray("SITE=C\nDBQ=\n/srv/db/TOLM.MDB"), P, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedValues values = locate(c.dsn, withHome());
        // P is replaced by the fixture's program folder, which already ends in one slash.
        EXPECT_EQ(values.DatabaseFolder, c.database == P ? program : c.database);
        EXPECT_EQ(values.SiteCode, c.site);
        // The user's cache folder whenever HOME is set, whatever the file holds.
        EXPECT_EQ(values.TempFolder, home + "/.cache/");
        EXPECT_EQ(values.WorkstationId, "PC01\\mary");
    }
    // Locating also creates the cache folder, not just its name.
    EXPECT_TRUE(QDir(QString::fromStdString(home + "/.cache")).exists());
}

// A set cache variable takes precedence over HOME for the temporary folder and is created. With
// HOME empty, the program folder is used even though the cache variable is set, and the DBQ=
// folder still applies.
TEST_F(Location, TemporaryFolderFollowsHomeAndTheCacheVariable)
{
    const std::string cache = root.path().toStdString() + "/xdg-cache";
    SharedValues values = locate(std::nullopt, {program, "PC01", "mary", home, cache});
    EXPECT_EQ(values.TempFolder, cache + "/");
    EXPECT_TRUE(QDir(QString::fromStdString(cache)).exists());

    values = locate(QByteArray("SITE=C DBQ=/srv/TOLM.MDB"), {program, "PC01", "mary", "", cache});
    EXPECT_EQ(values.TempFolder, program);  // no HOME: the program folder
    EXPECT_EQ(values.DatabaseFolder, "/srv/");
}

TEST_F(Location, ProgramFolderGetsExactlyOneTrailingSlash)
{
    // Extra trailing slashes collapse to one. The workstation id is always computer "\" user, so
    // empty names give a lone backslash.
    SharedValues values = locate(std::nullopt, {program + "//", "", "", "", ""});
    EXPECT_EQ(values.DatabaseFolder, program);
    EXPECT_EQ(values.WorkstationId, "\\");  // empty names leave their side empty
    EXPECT_EQ(withTrailingSlash("/"), "/");
    EXPECT_EQ(withTrailingSlash("/opt/k"), "/opt/k/");
    // The file name TOLM.mdb is appended directly to the folder, which is expected to end in a
    // slash.
    EXPECT_EQ(BuildConnectionString("/", "pw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/TOLM.mdb;Jet OLEDB:Database Password=pw");
}

// An existing TOLM.TXT is truncated to zero bytes rather than kept, and success shows no message.
TEST_F(Location, TempFileIsCreatedEmptyReplacingAnOldOne)
{
    kelvora::ui::ScopedRecordedMessages messages;
    SharedValues values;
    values.TempFolder = home + "/";
    const QString path = QString::fromStdString(home + "/TOLM.TXT");
    writeFile(path, "old content");
    EXPECT_TRUE(CreateTempFile(values));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(messages.messages.empty());
}

// A plain file in place of the folder makes creation fail. Only the message's start is pinned: the
// prompt, a newline, the full path, then a full-width colon. The system's reason that follows is
// not checked.
TEST_F(Location, TempFileFailureIsShownAndStartUpGoesOn)
{
    kelvora::ui::ScopedRecordedMessages messages;
    SharedValues values;
    writeFile(QString::fromStdString(home + "/plainfile"), "x");
    values.TempFolder = home + "/plainfile/";  // a file where the folder should be
    EXPECT_FALSE(CreateTempFile(values));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("建立暫存檔錯誤"));
    EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("無法建立暫存檔，請確認暫存資料夾可以寫入！\n") +
                                                     QString::fromStdString(home) + QStringLiteral("/plainfile/TOLM.TXT：")))
        << messages.messages[0].text.toStdString();
    EXPECT_EQ(messages.messages[0].icon, kelvora::ui::MessageIcon::Critical);
}

// Each name holds a character a connection string could split or quote on. Parsing the built
// string back must give exactly the folder plus TOLM.mdb and the password, and the copied empty
// database must open and answer a query.
TEST_F(Location, AnyDatabaseFolderComesBackWholeAndOpens)
{
    const kelvora::test::TempDatabase database;
    const char* names[] = {
        "a;b", "key=value", "o'neil", "say \"hi\"", "\"quoted\"", "'single'", " lead", "trail ",
        "資料 夾；二", "a;b=c \"d\" 'e'; 成本",
    };
    // The password mixes ";", "=", quotes and a trailing blank, so quoting must also keep it
    // whole.
    const std::string password = "p;w=\"x\" ";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = root.path().toStdString() + "/" + name + "/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(database.path()),
                                QString::fromStdString(folder + "TOLM.mdb")));
        const std::string text = BuildConnectionString(folder, password);
        const auto parsed = kelvora::db::ConnectionString::parse(text);
        EXPECT_EQ(parsed.get("Provider"), "Microsoft.Jet.OLEDB.4.0");
        EXPECT_EQ(parsed.dataSource(), folder + "TOLM.mdb");
        EXPECT_EQ(parsed.get("Jet OLEDB:Database Password"), password);
        kelvora::db::Connection connection(text);
        EXPECT_EQ(connection.query("select * from SYSUSER1").recordCount(), 0);
    }
    // A folder that needs no quotes keeps the plain shape.
    EXPECT_EQ(BuildConnectionString("/srv/data/", "tavo5827tavo5827"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/data/TOLM.mdb;"
              "Jet OLEDB:Database Password=tavo5827tavo5827");
}

// An oversized TOLM.DSN is ignored, leaving the program folder, and a single line naming the file
// goes to the given error stream.
TEST_F(Location, ATolmDsnOverOneMebibyteIsRefusedOnStandardError)
{
    const std::string path = program + "TOLM.DSN";
    QByteArray dsn("SITE=C\nDBQ=/srv/db/TOLM.MDB\n");
    dsn += QByteArray(1024 * 1024, ' ');
    writeFile(QString::fromStdString(path), dsn);
    LocationInputs inputs = withHome();
    SharedValues values;
    std::ostringstream errors;
    LocateDatabase(inputs, values, &errors);
    EXPECT_EQ(values.DatabaseFolder, program);
    EXPECT_EQ(errors.str(), "kelvora: " + path + ": the file is larger than 1 MiB\n");

    // At 1 MiB exactly it is read.
    dsn.chop(dsn.size() - 1024 * 1024);
    writeFile(QString::fromStdString(path), dsn);
    errors.str("");
    LocateDatabase(inputs, values, &errors);
    EXPECT_EQ(values.DatabaseFolder, "/srv/db/");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(Location, AProgramFolderWhoseNameIsNotUtf8IsReadByItsBytes)
{
    // "café" in Latin-1.
    const std::string folder = root.path().toStdString() + "/caf\xE9/";
    // mkdir with the raw bytes creates a folder name that is not valid UTF-8, which the Qt helpers
    // here would not produce.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "TOLM.DSN", std::ios::binary) << "SITE=C\nDBQ=/srv/db/TOLM.MDB\n";
    SharedValues values;
    // HOME and the cache variable are empty, so the temporary folder must be this non-UTF-8
    // program folder, and TOLM.TXT must be created there by its bytes.
    LocateDatabase({folder, "PC01", "mary", "", ""}, values);
    EXPECT_EQ(values.DatabaseFolder, "/srv/db/");
    EXPECT_EQ(values.TempFolder, folder);  // no HOME: the program folder
    kelvora::ui::ScopedRecordedMessages messages;
    EXPECT_TRUE(CreateTempFile(values));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "TOLM.TXT"));
}
