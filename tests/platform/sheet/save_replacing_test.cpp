// A workbook saved through the save routine: the new file and the
// workbook library's scratch files beside the target, nothing elsewhere.
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
#include "support/save_folder_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvora::sheet {
namespace {

namespace fs = std::filesystem;

bool startsWith(const std::string& text, const std::string& lead) { return text.rfind(lead, 0) == 0; }

bool isZip(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    char lead[2] = {};
    return in.read(lead, 2) && lead[0] == 'P' && lead[1] == 'K';
}

class SaveReplacing : public kelvora::test::SaveFolderTest {
protected:
    // A large workbook, whose save takes a while.
    void fillRows(int rows)
    {
        Worksheet& sheet = book.activeSheet();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 6; ++c) sheet.cells(r, c).setValue(r * 10.0 + c);
    }

    Workbook book;
};

// While a large workbook is saved, every file made where it could write is
// seen: beside the target the one temporary file, renamed over it at the
// end, and the library's scratch files, each removed at once; nothing in
// the temporary folder the environment names.
TEST_F(SaveReplacing, OneTemporaryFileBesideTheTargetWithTheLibrarysScratchAndNothingElsewhere)
{
    const fs::path target = dir / "book.xlsx";
    writeOld(target, 0644);
    const fs::path temporary = dir / "tmp";
    fs::create_directories(temporary);
    fillRows(100000);

    const int notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(notify, 0);
    const int targetWatch = ::inotify_add_watch(notify, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    const int temporaryWatch = ::inotify_add_watch(notify, temporary.c_str(), IN_CREATE | IN_MOVED_TO);
    ASSERT_GE(targetWatch, 0);
    ASSERT_GE(temporaryWatch, 0);
    std::map<std::string, std::vector<std::string>> seen;   // folder -> what was made in it
    std::map<int, std::string> folderOf{{targetWatch, "target"}, {temporaryWatch, "temporary"}};
    std::atomic<bool> saving{true};
    std::thread watcher([&] {
        alignas(inotify_event) char events[8192];
        for (;;) {
            const bool last = !saving;
            pollfd p{notify, POLLIN, 0};
            ::poll(&p, 1, 20);
            for (ssize_t n; (n = ::read(notify, events, sizeof events)) > 0;) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    if (e->len) seen[folderOf[e->wd]].push_back(e->name);
                }
            }
            if (last) return;
        }
    });

    const char* oldTmpdir = std::getenv("TMPDIR");
    const std::string keptTmpdir = oldTmpdir ? oldTmpdir : "";
    ::setenv("TMPDIR", temporary.c_str(), 1);
    book.saveReplacing(target.string());
    if (oldTmpdir) ::setenv("TMPDIR", keptTmpdir.c_str(), 1);
    else ::unsetenv("TMPDIR");
    saving = false;
    watcher.join();
    ::close(notify);

    const std::vector<std::string>& made = seen["target"];
    ASSERT_GE(made.size(), 3u) << "the temporary file, the library's scratch files, the new workbook";
    EXPECT_TRUE(startsWith(made.front(), ".kelvora-save-")) << made.front();
    EXPECT_EQ(made.back(), "book.xlsx");
    for (std::size_t i = 1; i + 1 < made.size(); ++i) EXPECT_TRUE(startsWith(made[i], "tmp.")) << made[i];
    EXPECT_TRUE(seen["temporary"].empty()) << seen["temporary"].front();
    EXPECT_TRUE(isZip(target));
    EXPECT_EQ(entries(dir), (std::set<std::string>{"book.xlsx", "tmp"}));
    EXPECT_EQ(entries(temporary), std::set<std::string>{});
}

}  // namespace
}  // namespace kelvora::sheet
