// Launcher liveness, the single-instance check, bounded reads and the clock.
#include "platform/os/bounded_read.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/os/single_instance.h"
#include "platform/os/user_info.h"


#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvora::os;

TEST(Launcher, LiveProcessesExistAndImpossibleIdsDoNot)
{
    const double self = currentProcessHandle();
    EXPECT_EQ(self, static_cast<double>(::getpid()));
    EXPECT_TRUE(processExists(self));
    EXPECT_TRUE(processExists(self + 0.4));   // rounded to our id
    EXPECT_TRUE(processExists(1));            // alive; EPERM when not ours
    for (double impossible : {0.0, 0.4, -1.0, -0.6, 4294967296.0 + self, 2147483648.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(impossible);
        EXPECT_FALSE(processExists(impossible));
    }
}

TEST(Launcher, DeadProcessDoesNotExist)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(processExists(child));
}

TEST(Launcher, FakeReplacesTheProcessCheckForItsLifetime)
{
    {
        ScopedFakeLauncher fake(false);
        EXPECT_FALSE(launcherCheck().exists(currentProcessHandle()));
        EXPECT_EQ(fake.calls, 1);
    }
    EXPECT_TRUE(launcherCheck().exists(currentProcessHandle()));
}

namespace {

// A program name of this test run's own, so that no copy running beside it
// (another test, another checkout's tests) holds the same key.
QString ownName()
{
    return QStringLiteral("kelvora-test-%1-%2").arg(::getpid()).arg(
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

}  // namespace

TEST(SingleInstance, SecondHolderSeesTheFirstUntilItEnds)
{
    const QString name = ownName();
    const std::string key = "PC01\\ann\nKelvora";
    auto first = std::make_unique<SingleInstance>(name);
    EXPECT_FALSE(first->anotherInstanceRuns(key));
    EXPECT_FALSE(first->anotherInstanceRuns(key));  // decided once
    SingleInstance second(name);
    EXPECT_TRUE(second.anotherInstanceRuns(key));
    SingleInstance otherWorkstation(name);
    EXPECT_FALSE(otherWorkstation.anotherInstanceRuns("PC02\\ann\nKelvora"));
    SingleInstance otherTitle(name);
    EXPECT_FALSE(otherTitle.anotherInstanceRuns("PC01\\ann\nOther"));
    first.reset();
    SingleInstance third(name);
    EXPECT_FALSE(third.anotherInstanceRuns(key));
}

TEST(SingleInstance, KeyOfADeadCopyIsFree)
{
    const QString name = ownName();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance held(name);
        if (held.anotherInstanceRuns("k"))
            ::_exit(1);
        ::kill(::getpid(), SIGKILL);  // dies holding the key
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SingleInstance next(name);
    EXPECT_FALSE(next.anotherInstanceRuns("k"));
}

// Another local user can take the name of our key (it is open to all), but
// never keeps us from opening: only a holder of our own user id counts.
TEST(SingleInstance, AHolderUnderAnotherUserIdDoesNotCount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a holder under another user id";
    const QString name = ownName();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        SingleInstance squatter(name);
        if (squatter.anotherInstanceRuns("k"))
            ::_exit(3);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder could not start";
    ::close(ready[0]);
    SingleInstance ours(name);
    EXPECT_FALSE(ours.anotherInstanceRuns("k"));
    SingleInstance second(name);
    EXPECT_FALSE(second.anotherInstanceRuns("k"));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST(Clock, FixedClockAnswersUntilItGoes)
{
    {
        ScopedFixedClock fixed(QDate(2024, 12, 14));
        EXPECT_EQ(kelvora::os::clock().today(), QDate(2024, 12, 14));
        fixed.set(QDate(2025, 1, 1));
        EXPECT_EQ(kelvora::os::clock().today(), QDate(2025, 1, 1));
    }
    EXPECT_EQ(kelvora::os::clock().today(), QDate::currentDate());
}

TEST(UserInfo, NamesAreKnownOnThisMachine)
{
    EXPECT_FALSE(logonUserName().empty());
    EXPECT_FALSE(machineName().empty());
    EXPECT_EQ(machineName().find('\0'), std::string::npos);
}

// What other programs wrote, read within bounds: a whole small file, and
// nothing that could hold or flood the program.
TEST(BoundedRead, SmallFilesWholeAndNothingElse)
{
    const std::string dir = ::testing::TempDir() + "/kelvora-bounded-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/small", std::ios::binary) << "SITE=C\n";
    std::ofstream(dir + "/large", std::ios::binary) << std::string(1025, 'x');
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);

    struct Case { const char* name; std::string path; FileRead result; std::string bytes; };
    const Case cases[] = {
        {"a small file", dir + "/small", FileRead::Read, "SITE=C\n"},
        {"a missing file", dir + "/none", FileRead::Missing, ""},
        {"below a file", dir + "/small/none", FileRead::Missing, ""},
        {"a folder", dir, FileRead::NotAFile, ""},
        {"a pipe with no writer (no wait)", dir + "/pipe", FileRead::NotAFile, ""},
        {"more than the limit", dir + "/large", FileRead::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmallFile read = readSmallFile(c.path, 1024);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.bytes, c.bytes);
    }
    std::filesystem::remove_all(dir);
}
