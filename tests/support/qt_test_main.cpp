// main() for widget and painter tests: a QApplication on the offscreen
// platform, with numbers kept in the file notation as the program keeps them.
//
// A run on the xcb platform (kelvora_test's WINDOW_MANAGER) goes to the X
// display with a window manager that scripts/test started and names in
// KELVORA_WINDOW_MANAGER_DISPLAY, never to whatever desktop DISPLAY names;
// without one its cases skip, saying so.
#include "platform/values/number_notation.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether an X server takes calls on the local display ":N".
bool displayAnswers(const std::string& display)
{
    if (display.size() < 2 || display[0] != ':')
        return false;
    const std::string number = display.substr(1, display.find('.', 1) - 1);  // ":N" or ":N.S"
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return answers;
}

// Skips every case. The line it writes is the one by which CTest tells a
// skipped case from a passed one.
class SkipEverything : public ::testing::Environment {
public:
    explicit SkipEverything(std::string why) : why_(std::move(why)) {}
    void SetUp() override { GTEST_SKIP() << "[  SKIPPED ] " << why_; }

private:
    std::string why_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string skipped;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "xcb") == 0) {
        const char* display = std::getenv("KELVORA_WINDOW_MANAGER_DISPLAY");
        if (display && displayAnswers(display)) {
            ::setenv("DISPLAY", display, 1);
        } else {
            skipped = "no window-manager display: scripts/test runs these cases on Xvfb with openbox";
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kelvora::values::keepFileNumberNotation();
    ::testing::InitGoogleTest(&argc, argv);
    if (!skipped.empty())
        ::testing::AddGlobalTestEnvironment(new SkipEverything(skipped));
    return RUN_ALL_TESTS();
}
