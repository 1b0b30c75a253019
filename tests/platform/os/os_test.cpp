// Launcher liveness, the single-instance check, bounded reads and the clock.
#include "platform/os/bounded_read.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/os/single_instance.h"
#include "platform/os/user_info.h"


#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvora::os;

// processExists takes the handle as a double, so the test checks both sides of its conversion to a
// process id: a value within half of our id rounds to it, and process 1 counts as alive even
// though signalling it from an ordinary user fails with EPERM.
TEST(Launcher, LiveProcessesExistAndImpossibleIdsDoNot)
{
    const double self = currentProcessHandle();
    EXPECT_EQ(self, static_cast<double>(::getpid()));
    EXPECT_TRUE(processExists(self));
    EXPECT_TRUE(processExists(self + 0.4));   // rounded to our id
    EXPECT_TRUE(processExists(1));            // alive; EPERM when not ours
    // Each of these would name a real or special target if narrowed carelessly. 0.4 rounds to 0
    // and -0.6 to -1, which kill() takes as the caller's process group and every process. 2^32 +
    // self would wrap to our own id, and 2147483648 is one past the largest int. NaN and both
    // infinities have no integer value.
    for (double impossible : {0.0, 0.4, -1.0, -0.6, 4294967296.0 + self, 2147483648.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
        // Marks which of the values failed, since they share one expectation.
        SCOPED_TRACE(impossible);
        EXPECT_FALSE(processExists(impossible));
    }
}

// The child ends at once and waitpid reaps it before the check. An unreaped child stays a zombie,
// and kill() still succeeds on a zombie.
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

// ScopedFakeLauncher(false) makes launcherCheck() answer false and counts each call. Once it
// leaves scope, the real check answers again and finds this process alive.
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

// A lock folder of this test's own, so that no copy running beside it
// (another test, the user's own program) holds the same key.
class OwnLockFolder {
public:
    // The pid and test name keep parallel runs and separate tests from sharing a key. Removing
    // first clears a folder left by a killed run, so its mode or owner cannot change the outcome.
    // SingleInstance makes the folder itself, which is why the test checks its mode at 557.
    OwnLockFolder()
        : path_(::testing::TempDir() + "/kelvora-locks-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        std::filesystem::remove_all(path_);
    }
    ~OwnLockFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs `body` in a child switched to another user id (nobody's); true when
// it ended with status 0.
template <typename Body>
bool asAnotherUser(Body body)
{
    // The child gives up group ids before user ids, because after setresuid drops root, setresgid
    // would no longer be allowed. Exit 2 means the switch failed, which needs root. The body's
    // result becomes exit status 0 or 1, so a crash or signal also reads as false.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The key joins workstation, user and title with a backslash and a newline. Changing only the
// workstation (554) or only the title (556) gives a separate lock that nobody holds.
TEST(SingleInstance, SecondHolderSeesTheFirstUntilItEnds)
{
    const OwnLockFolder folder;
    const std::string key = "PC01\\ann\nKelvora";
    auto first = std::make_unique<SingleInstance>(folder.path());
    EXPECT_FALSE(first->anotherInstanceRuns(key));
    EXPECT_FALSE(first->anotherInstanceRuns(key));  // decided once
    SingleInstance second(folder.path());
    EXPECT_TRUE(second.anotherInstanceRuns(key));
    EXPECT_TRUE(second.anotherInstanceRuns(key));
    SingleInstance otherWorkstation(folder.path());
    EXPECT_FALSE(otherWorkstation.anotherInstanceRuns("PC02\\ann\nKelvora"));
    SingleInstance otherTitle(folder.path());
    EXPECT_FALSE(otherTitle.anotherInstanceRuns("PC01\\ann\nOther"));
    // The lock folder that SingleInstance created is readable and writable only by its owner.
    struct stat made {};
    ASSERT_EQ(::stat(folder.path().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    // Destroying the first holder releases the key, so a later instance takes it (562).
    first.reset();
    SingleInstance third(folder.path());
    EXPECT_FALSE(third.anotherInstanceRuns(key));
}

// The child is killed while holding the key, and its lock file stays on disk. `next` still gets
// the key, so holding must depend on a live process and not on the file being present. `second`
// then shows that `next` really holds it.
TEST(SingleInstance, KeyOfADeadCopyIsFree)
{
    const OwnLockFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance held(folder.path());
        if (held.anotherInstanceRuns("k"))
            ::_exit(1);
        ::kill(::getpid(), SIGKILL);  // dies holding the key, its file left behind
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by signal rules out the exit(1) path, where the child found the key already taken.
    ASSERT_TRUE(WIFSIGNALED(status));
    SingleInstance next(folder.path());
    EXPECT_FALSE(next.anotherInstanceRuns("k"));
    SingleInstance second(folder.path());
    EXPECT_TRUE(second.anotherInstanceRuns("k"));
}

// A folder that is not ours alone cannot tell: whatever it holds, the
// program opens (and a second copy with it, since anybody could have put
// a held lock there).
TEST(SingleInstance, AFolderNotOursAloneNeverKeepsTheProgramFromOpening)
{
    // In every case the folder is not a plain 0700 folder owned by the user. Both instances must
    // answer false, meaning no lock that could be trusted was taken.
    const OwnLockFolder base;
    std::filesystem::create_directories(base.path());
    const std::string folder = base.path() + "/locks";
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"open to others", false, [&] { ::mkdir(folder.c_str(), 0777); ::chmod(folder.c_str(), 0777); }},
        {"open to the group", false, [&] { ::mkdir(folder.c_str(), 0750); ::chmod(folder.c_str(), 0750); }},
        {"a link to a folder of ours", false,
         [&] {
             std::filesystem::create_directory(base.path() + "/real");
             ::chmod((base.path() + "/real").c_str(), 0700);
             std::filesystem::create_directory_symlink(base.path() + "/real", folder);
         }},
        {"a file in its place", false, [&] { std::ofstream(folder) << "x"; }},
        {"below a file", false, [&] { std::ofstream(folder) << "x"; }},
        {"another user's", true,
         [&] {
             ::mkdir(folder.c_str(), 0700);
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;  // needs root to hand a folder to another user
        // The previous case's folder, link or file is cleared before the next case is built.
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(base.path() + "/real");
        c.make();
        // For "below a file", the path passes through a regular file, so nothing can be created
        // there.
        const std::string used = std::string(c.name) == "below a file" ? folder + "/locks" : folder;
        SingleInstance first(used);
        EXPECT_FALSE(first.anotherInstanceRuns("k"));
        SingleInstance second(used);
        EXPECT_FALSE(second.anotherInstanceRuns("k"));
    }
}

// Our folder is ours alone; what another user holds anywhere else (a lock
// on a file of the same name in a folder open to all) never counts.
TEST(SingleInstance, ALockOfAnotherUserElsewhereDoesNotCount)
{
    // Root is needed to fork a holder running as user 65534.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a holder under another user id";
    const OwnLockFolder base;
    std::filesystem::create_directories(base.path());
    // The folder is sticky and open to all so that nobody can make its own 0700 folder there.
    // Setting base to 0755 lets nobody traverse it but not write in it.
    const std::string open = base.path() + "/open";
    ::mkdir(open.c_str(), 01777);
    ::chmod(open.c_str(), 01777);
    ::chmod(base.path().c_str(), 0755);
    // The child writes one byte only after taking its lock. Reading that byte makes every later
    // check run while the lock is held.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // From here on the child is user 65534. pause() keeps its lock until the SIGKILL sent near
        // the end.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        // The squatter's own folder, 0700 and its own: its lock there is taken.
        SingleInstance squatter(open + "/nobody");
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
    // Its folder is not ours: it cannot tell.
    SingleInstance inTheirs(open + "/nobody");
    // The folder belongs to nobody, so the instance cannot tell and reports no other copy, even
    // though one holds the lock there.
    EXPECT_FALSE(inTheirs.anotherInstanceRuns("k"));
    SingleInstance ours(base.path() + "/ours");
    EXPECT_FALSE(ours.anotherInstanceRuns("k"));
    // Another user cannot reach ours: it neither sees our copy nor takes
    // our place.
    EXPECT_TRUE(asAnotherUser([&] {
        SingleInstance intruder(base.path() + "/ours");
        return !intruder.anotherInstanceRuns("k");
    }));
    SingleInstance second(base.path() + "/ours");
    EXPECT_TRUE(second.anotherInstanceRuns("k"));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The home and runtime folder come from the user database entry and the effective uid.
// lockFolderOf just appends "/.local/state/kelvora", so "/" gives "/.local/state/kelvora".
TEST(SingleInstance, TheUsersPlacesComeFromTheUserEntryNotTheEnvironment)
{
    const LockPlaces found = userLockPlaces();
    ASSERT_FALSE(found.home.empty());
    EXPECT_EQ(found.home, userEntryHome());
    EXPECT_EQ(found.runtimeFolder, "/run/user/" + std::to_string(::geteuid()));
    EXPECT_EQ(lockFolderOf("/home/ann"), "/home/ann/.local/state/kelvora");
    EXPECT_EQ(lockFolderOf("/"), "/.local/state/kelvora");
    // Each variable is pointed at a folder that does not exist; the answer must not change. The
    // old value, or its absence, is restored afterwards.
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"}) {
        const char* value = std::getenv(name);
        const std::string saved = value ? value : "";
        ::setenv(name, "/nonexistent-folder", 1);
        const LockPlaces again = userLockPlaces();
        EXPECT_EQ(again.home, found.home) << name;
        EXPECT_EQ(again.runtimeFolder, found.runtimeFolder) << name;
        if (value)
            ::setenv(name, saved.c_str(), 1);
        else
            ::unsetenv(name);
    }
}

namespace {

// A home and a runtime folder of a test's own, with the files each holds.
struct Places {
    // run is 0700 because the runtime folder must belong to the user alone; the case at 857 shows
    // 0755 is refused. elsewhere is the target for planted links.
    Places() : base(::testing::TempDir() + "/kelvora-places-" + std::to_string(::getpid()))
    {
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/home");
        std::filesystem::create_directories(base + "/run");
        std::filesystem::create_directories(base + "/elsewhere");
        ::chmod(base.c_str(), 0755);
        ::chmod((base + "/home").c_str(), 0755);
        ::chmod((base + "/run").c_str(), 0700);
        ::chmod((base + "/elsewhere").c_str(), 0700);
    }
    ~Places() { std::filesystem::remove_all(base); }
    LockPlaces places() const { return {base + "/home", base + "/run"}; }
    std::string home() const { return base + "/home"; }
    std::string run() const { return base + "/run"; }

    // The names of the lock files under `folder`, at any depth.
    static std::vector<std::string> locksUnder(const std::string& folder)
    {
        // Lock files are found by their "instance-" prefix. An iteration error simply ends the
        // walk, so a missing folder yields an empty list.
        std::vector<std::string> found;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().filename().string().starts_with("instance-"))
                found.push_back(it->path().string());
        }
        return found;
    }

    std::string base;
};

const std::string Key = "PC01\\ann\nKelvora";

}  // namespace

// With a usable home, the lock sits in the home's lock folder. Each folder made on the way is
// 0700, and no reason is reported.
TEST(SingleInstance, TheHomeHoldsTheLockInFoldersOfTheUserAlone)
{
    const Places at;
    auto first = std::make_unique<SingleInstance>(at.places());
    EXPECT_FALSE(first->anotherInstanceRuns(Key));
    EXPECT_EQ(first->whyCannotTell(), "");
    const std::string folder = lockFolderOf(at.home());
    EXPECT_EQ(Places::locksUnder(at.base), std::vector<std::string>{folder + "/" + lockFileName(Key)});
    for (const std::string& made : {at.home() + "/.local", at.home() + "/.local/state", folder}) {
        struct stat st {};
        ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    SingleInstance second(at.places());
    EXPECT_TRUE(second.anotherInstanceRuns(Key));
    // Only the copy that holds the lock sends the next one away; the
    // runtime folder is never looked at while the home serves.
    ::chmod(at.run().c_str(), 0755);
    first.reset();
    // Unlike a killed copy (565), an instance that ends normally removes its lock file.
    EXPECT_TRUE(Places::locksUnder(at.base).empty());
    SingleInstance third(at.places());
    EXPECT_FALSE(third.anotherInstanceRuns(Key));
    EXPECT_EQ(third.whyCannotTell(), "");
}

// Where the home cannot hold the lock, the runtime folder does, the same
// for every copy: a second one still ends, and nothing a link leads to
// receives a lock.
TEST(SingleInstance, AHomeThatCannotHoldTheLockSendsItToTheRuntimeFolder)
{
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const Places&)> make;
        std::string cause;  // the home's cause, after the home's path
    };
    // Builds the real chain with 0700 modes so that only the replaced part is faulty. That part
    // then becomes a link to elsewhere.
    auto linkAt = [](const Places& at, const std::string& below) {
        std::filesystem::create_directories(at.home() + below);
        ::chmod((at.home() + "/.local").c_str(), 0700);
        ::chmod((at.home() + "/.local/state").c_str(), 0700);
        std::filesystem::remove_all(at.home() + below);
        std::filesystem::create_directory_symlink(at.base + "/elsewhere", at.home() + below);
    };
    // The expected reason is the home path followed by this suffix. A mode is printed in octal
    // with its special bits, so 02775 shows as "(2775)".
    const Case cases[] = {
        {"a missing home", false, [](const Places& at) { std::filesystem::remove_all(at.home()); }, ": missing"},
        {"a link at .local", false, [&](const Places& at) { linkAt(at, "/.local"); }, "/.local: a link"},
        {"a link at state", false, [&](const Places& at) { linkAt(at, "/.local/state"); }, "/.local/state: a link"},
        {"a link at the lock folder", false, [&](const Places& at) { linkAt(at, "/.local/state/kelvora"); },
         "/.local/state/kelvora: a link"},
        {"a file at .local", false, [](const Places& at) { std::ofstream(at.home() + "/.local") << "x"; },
         "/.local: not a folder"},
        {"a home others may write in", false, [](const Places& at) { ::chmod(at.home().c_str(), 0777); },
         ": others may write in it (0777)"},
        {"a home the group may write in", false, [](const Places& at) { ::chmod(at.home().c_str(), 02775); },
         ": others may write in it (2775)"},
        {"a lock folder open to the group", false,
         [](const Places& at) {
             std::filesystem::create_directories(lockFolderOf(at.home()));
             ::chmod(lockFolderOf(at.home()).c_str(), 0750);
         },
         "/.local/state/kelvora: open to others (0750)"},
        {"another user's home", true,
         [](const Places& at) { ASSERT_EQ(::chown(at.home().c_str(), 65534, 65534), 0); },
         ": not the user's (its owner is user id 65534)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;  // needs root to hand a folder to another user
        const Places at;
        c.make(at);
        auto first = std::make_unique<SingleInstance>(at.places());
        EXPECT_FALSE(first->anotherInstanceRuns(Key));
        EXPECT_EQ(first->whyCannotTell(), "");
        // The fallback lock sits directly in the runtime folder, not in a subfolder.
        EXPECT_EQ(Places::locksUnder(at.base), std::vector<std::string>{at.run() + "/" + lockFileName(Key)});
        SingleInstance second(at.places());
        EXPECT_TRUE(second.anotherInstanceRuns(Key));
        first.reset();
        EXPECT_TRUE(Places::locksUnder(at.base).empty());

        // With no runtime folder either, the home's cause is told.
        std::filesystem::remove_all(at.run());
        // With both places unusable, the reasons are joined with "; ". For the first case this
        // gives "<home>: missing; <run>: missing".
        SingleInstance alone(at.places());
        EXPECT_FALSE(alone.anotherInstanceRuns(Key));
        EXPECT_EQ(alone.whyCannotTell(), at.home() + c.cause + "; " + at.run() + ": missing");
    }
}

TEST(SingleInstance, NoHomeInTheUserDatabaseSendsTheLockToTheRuntimeFolder)
{
    const Places at;
    // An empty home means the user database gave none, and the runtime folder is used alone. With
    // both empty, the reason at 842 is reported.
    SingleInstance first(LockPlaces{"", at.run()});
    EXPECT_FALSE(first.anotherInstanceRuns(Key));
    EXPECT_EQ(first.whyCannotTell(), "");
    SingleInstance second(LockPlaces{"", at.run()});
    EXPECT_TRUE(second.anotherInstanceRuns(Key));
    SingleInstance neither(LockPlaces{"", ""});
    EXPECT_FALSE(neither.anotherInstanceRuns(Key));
    EXPECT_EQ(neither.whyCannotTell(), "the user database gives the user no home");
}

// A runtime folder that is not the user's alone cannot hold the lock
// either: every copy opens, and says why.
TEST(SingleInstance, WhereNeitherServesEveryCopyOpensAndSaysWhy)
{
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const Places&)> make;
        std::string cause;
    };
    const Case cases[] = {
        {"missing", false, [](const Places& at) { std::filesystem::remove_all(at.run()); }, ": missing"},
        {"open to others", false, [](const Places& at) { ::chmod(at.run().c_str(), 0755); }, ": open to others (0755)"},
        {"a link", false,
         [](const Places& at) {
             std::filesystem::remove_all(at.run());
             std::filesystem::create_directory_symlink(at.base + "/elsewhere", at.run());
         },
         ": a link"},
        {"another user's", true, [](const Places& at) { ASSERT_EQ(::chown(at.run().c_str(), 65534, 65534), 0); },
         ": not the user's (its owner is user id 65534)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const Places at;
        // Without a home, the runtime folder is the only candidate, so its own fault decides the
        // case.
        std::filesystem::remove_all(at.home());
        c.make(at);
        SingleInstance first(at.places());
        EXPECT_FALSE(first.anotherInstanceRuns(Key));
        SingleInstance second(at.places());
        // No lock is ever taken, so the second copy opens too. It reports the home's reason, then
        // the runtime folder's.
        EXPECT_FALSE(second.anotherInstanceRuns(Key));
        EXPECT_EQ(second.whyCannotTell(), at.home() + ": missing; " + at.run() + c.cause);
        EXPECT_TRUE(Places::locksUnder(at.base).empty());
    }
}

// A colleague who may write in a group-writable home plants a link to a
// folder of theirs at ~/.local: the lock goes to the runtime folder, and
// the colleague's folder receives nothing.
TEST(SingleInstance, AColleaguesLinkInASharedHomeGetsNoLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a colleague under another user id";
    const Places at;
    // The home becomes group 65534 with setgid and group write, so nobody, whose group is 65534
    // after the switch, may create entries in it.
    ASSERT_EQ(::chown(at.home().c_str(), ::geteuid(), 65534), 0);
    ASSERT_EQ(::chmod(at.home().c_str(), 02775), 0);
    const std::string theirs = at.base + "/colleague";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    // The colleague's .local link makes the home unusable. The lock must go to run, and the
    // colleague's folder must stay empty (905).
    ASSERT_TRUE(asAnotherUser([&] { return ::symlink(theirs.c_str(), (at.home() + "/.local").c_str()) == 0; }))
        << "the colleague could not plant the link";
    SingleInstance first(at.places());
    EXPECT_FALSE(first.anotherInstanceRuns(Key));
    EXPECT_EQ(first.whyCannotTell(), "");
    SingleInstance second(at.places());
    EXPECT_TRUE(second.anotherInstanceRuns(Key));
    EXPECT_EQ(Places::locksUnder(at.base), std::vector<std::string>{at.run() + "/" + lockFileName(Key)});
    EXPECT_TRUE(std::filesystem::is_empty(theirs));
}

// ScopedFixedClock replaces clock().today() with its date until it is destroyed, and set() changes
// the date in between.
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

// The machine name must not carry an embedded NUL byte.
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
    // The large file is 1025 bytes, one more than the 1024-byte limit given at 947.
    const std::string dir = ::testing::TempDir() + "/kelvora-bounded-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/small", std::ios::binary) << "SITE=C\n";
    std::ofstream(dir + "/large", std::ios::binary) << std::string(1025, 'x');
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);

    struct Case { const char* name; std::string path; FileRead result; std::string bytes; };
    // Opening a FIFO for reading with no writer blocks by default. A pipe must come back as
    // NotAFile without waiting. A path through a regular file counts as Missing. On any failure
    // the bytes stay empty.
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
