// Launcher liveness, the single-instance lock and the clock.
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/os/single_instance.h"
#include "platform/os/user_info.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

TEST(SingleInstance, SecondHolderSeesTheFirstUntilItEnds)
{
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(QStringLiteral("k"), dir.path());
    EXPECT_FALSE(first->anotherInstanceRuns());
    EXPECT_FALSE(first->anotherInstanceRuns());  // decided once
    SingleInstance second(QStringLiteral("k"), dir.path());
    EXPECT_TRUE(second.anotherInstanceRuns());
    SingleInstance otherProgram(QStringLiteral("other"), dir.path());
    EXPECT_FALSE(otherProgram.anotherInstanceRuns());
    first.reset();
    SingleInstance third(QStringLiteral("k"), dir.path());
    EXPECT_FALSE(third.anotherInstanceRuns());
}

TEST(SingleInstance, LockOfADeadCopyIsTakenOver)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance held(QStringLiteral("k"), dir.path());
        ::_exit(held.anotherInstanceRuns() ? 1 : 0);  // dies holding the lock file
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    SingleInstance next(QStringLiteral("k"), dir.path());
    EXPECT_FALSE(next.anotherInstanceRuns());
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
