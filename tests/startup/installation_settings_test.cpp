// The installation settings file: read exactly as written, an 8-character
// token or none, and a problem line that names the file and the cause.
#include "startup/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kelvora::startup;

namespace {

// Tests that pass this path give the text themselves, so nothing is created at it. It only has to
// show up in Problem.
const std::string Path = "/opt/kelvora/kelvora.ini";

}  // namespace

TEST(InstallationSettings, ValuesAreTakenExactlyAsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        std::string token, password, title;
    };
    // Everything after the first '=' is kept whole, including ';', '#', quotes, backslashes and
    // further '='. Blanks and tabs around key and value are trimmed. Lines starting with '#' or
    // ';', blank lines, CR LF endings and a leading UTF-8 byte-order mark are skipped. Only keys
    // under [install] count, and a later line replaces an earlier one.
    const Case cases[] = {
        {"semicolon in the token", "[install]\nLaunchToken=KL;V2026\n", "KL;V2026", DefaultDatabasePassword,
         DefaultProgramTitle},
        {"quotes and backslashes", "[install]\nLaunchToken=\"K\\L\"V2#\nDatabasePassword=a\"b\\c;d#e\n",
         "\"K\\L\"V2#", "a\"b\\c;d#e", DefaultProgramTitle},
        {"blanks around key and value", "[install]\n  LaunchToken =  Ab3,dE9x \t\n ProgramTitle = 成本 分析 \n",
         "Ab3,dE9x", DefaultDatabasePassword, "成本 分析"},
        {"value holding '='", "[install]\nLaunchToken=a=b=c=d=\nDatabasePassword==x=\n", "a=b=c=d=", "=x=",
         DefaultProgramTitle},
        {"comments, blank lines, CR LF and a byte-order mark",
         "\xEF\xBB\xBF# installed 2026\r\n; by the suite\r\n\r\n[install]\r\n  # LaunchToken=NOTTHIS1\r\n"
         "LaunchToken=Tk8x2Qa9\r\nProgramTitle=Kelvora\r\n",
         "Tk8x2Qa9", DefaultDatabasePassword, "Kelvora"},
        {"other sections are skipped",
         "LaunchToken=OUTSIDE1\n[other]\nLaunchToken=OTHERSEC\n[install]\nLaunchToken=Tk8x2Qa9\n[later]\n"
         "DatabasePassword=later\n",
         "Tk8x2Qa9", DefaultDatabasePassword, DefaultProgramTitle},
        {"a later line replaces an earlier one", "[install]\nLaunchToken=FIRST123\nLaunchToken=Tk8x2Qa9\n",
         "Tk8x2Qa9", DefaultDatabasePassword, DefaultProgramTitle},
        {"eight CJK characters", "[install]\nLaunchToken=成本分析印刷公司\n", "成本分析印刷公司",
         DefaultDatabasePassword, DefaultProgramTitle},
        {"empty password", "[install]\nLaunchToken=Tk8x2Qa9\nDatabasePassword=\n", "Tk8x2Qa9", "",
         DefaultProgramTitle},
        {"empty title", "[install]\nLaunchToken=Tk8x2Qa9\nProgramTitle=  \n", "Tk8x2Qa9", DefaultDatabasePassword,
         DefaultProgramTitle},
        {"title that is not UTF-8", "[install]\nLaunchToken=Tk8x2Qa9\nProgramTitle=Caf\xE9\n", "Tk8x2Qa9",
         DefaultDatabasePassword, DefaultProgramTitle},
    };
    // An empty password stays empty. A blank title, or one that is not UTF-8, falls back to
    // DefaultProgramTitle without a Problem. Eight CJK characters pass as a token, so length is
    // counted in characters, not bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallationSettings read = parseInstallationSettings(c.text, Path);
        EXPECT_EQ(read.LaunchToken, c.token);
        EXPECT_EQ(read.DatabasePassword, c.password);
        EXPECT_EQ(read.ProgramTitle, c.title);
        EXPECT_EQ(read.Problem, "");
    }
}

TEST(InstallationSettings, NoUsableTokenNamesTheFileAndTheCauseButNoValue)
{
    struct Case { const char* name; std::string text; std::string cause; };
    // The causes are a missing or empty token under [install], a token that is not 8 characters
    // long, and bad UTF-8 in the token or password. "KL;" keeps its ';' and fails on length alone.
    // The seven CJK characters are 21 bytes, yet they still count as seven.
    const Case cases[] = {
        {"empty file", "", "no LaunchToken under [install]"},
        {"no install section", "LaunchToken=Tk8x2Qa9\n", "no LaunchToken under [install]"},
        {"empty token", "[install]\nLaunchToken=\nDatabasePassword=secret99\n", "no LaunchToken under [install]"},
        {"seven characters", "[install]\nLaunchToken=Tk8x2Qa\n", "LaunchToken is not 8 characters long"},
        {"nine characters", "[install]\nLaunchToken=Tk8x2Qa9Z\n", "LaunchToken is not 8 characters long"},
        {"cut at a semicolon", "[install]\nLaunchToken=KL;\n", "LaunchToken is not 8 characters long"},
        {"seven CJK characters (21 bytes)", "[install]\nLaunchToken=成本分析印刷公\n",
         "LaunchToken is not 8 characters long"},
        // A Latin-1 "é": eight characters to the eye, never a match.
        {"a token that is not UTF-8", "[install]\nLaunchToken=Tk8x2Qa\xE9\n", "LaunchToken is not valid UTF-8 text"},
        {"a password that is not UTF-8", "[install]\nLaunchToken=Tk8x2Qa9\nDatabasePassword=secret99\xE9\n",
         "DatabasePassword is not valid UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallationSettings read = parseInstallationSettings(c.text, Path);
        EXPECT_EQ(read.LaunchToken, "");
        // The problem line always has the form "kelvora: <path>: <cause>".
        EXPECT_EQ(read.Problem, "kelvora: " + Path + ": " + c.cause);
        // Neither the token nor the password may be echoed in the problem line, even in part.
        EXPECT_EQ(read.Problem.find("Tk8x2Qa"), std::string::npos);
        EXPECT_EQ(read.Problem.find("secret99"), std::string::npos);
    }
}

TEST(InstallationSettings, FileOnDiskMissingOrNotAFile)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/kelvora.ini";
    // A missing file gives an empty token and the default password and title, with its own cause.
    const InstallationSettings missing = readInstallationSettings(path);
    EXPECT_EQ(missing.LaunchToken, "");
    EXPECT_EQ(missing.DatabasePassword, DefaultDatabasePassword);
    EXPECT_EQ(missing.ProgramTitle, DefaultProgramTitle);
    EXPECT_EQ(missing.Problem, "kelvora: " + path + ": the file is missing");

    // A folder at the path is refused as not a plain file. It is removed again so the same path
    // can then hold a real file.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    EXPECT_EQ(readInstallationSettings(path).Problem, "kelvora: " + path + ": not a plain file");
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(path)));

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The reader from disk must keep ';', quotes and backslashes exactly as
    // parseInstallationSettings does.
    file.write("[install]\nLaunchToken=KL;V2026\nDatabasePassword=p\"w\\d\n");
    file.close();
    const InstallationSettings read = readInstallationSettings(path);
    EXPECT_EQ(read.LaunchToken, "KL;V2026");
    EXPECT_EQ(read.DatabasePassword, "p\"w\\d");
    EXPECT_EQ(read.Problem, "");
}

TEST(InstallationSettings, AFileOverOneMebibyteIsRefusedUnread)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/kelvora.ini";
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[install]\nLaunchToken=Tk8x2Qa9\n");
    // A valid token leads the file, yet it stays unread: the 1 MiB size limit is checked before
    // any line is parsed.
    file.write(QByteArray(2 * 1024 * 1024, '#'));
    file.close();
    const InstallationSettings read = readInstallationSettings(path);
    EXPECT_EQ(read.LaunchToken, "");
    EXPECT_EQ(read.Problem, "kelvora: " + path + ": the file is larger than 1 MiB");
}

TEST(InstallationSettings, PathFromTheEnvironmentOrBesideTheProgram)
{
    ::setenv("KELVORA_SETTINGS", "/etc/elsewhere.ini", 1);
    // KELVORA_SETTINGS wins over the program folder. Once it is unset, "kelvora.ini" is appended
    // to the folder given, which already ends in '/'.
    EXPECT_EQ(installationSettingsPath("/opt/k/"), "/etc/elsewhere.ini");
    ::unsetenv("KELVORA_SETTINGS");
    EXPECT_EQ(installationSettingsPath("/opt/k/"), "/opt/k/kelvora.ini");
}
