/*
 * Reads input written by other programs within bounds. readFirstLine polls a descriptor against a
 * single deadline and stops at the first LF, at the byte limit or when time runs out.
 * readSmallFile opens a path without blocking, accepts only a plain file, and reads it whole only
 * within the limit. On a system error both leave result as Failed and store the reason text.
 */
#include "platform/os/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::os {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Closes the descriptor when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    // A failed open leaves -1, which is never closed.
    ~OpenFile() { if (fd_ >= 0) ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FirstLine readFirstLine(int fd, std::size_t limit, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole read, so many slow chunks cannot add up past wait.
    const Clock::time_point deadline = Clock::now() + wait;
    FirstLine line;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        // Rounding up means 0.4 ms left polls for 1 ms instead of 0, which would spin without
        // waiting.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            line.result = LineRead::Stalled;
            return line;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0) {
            // An interrupted poll is retried with whatever time is then left.
            if (errno == EINTR)
                continue;
            line.failure = reason(errno);
            return line;
        }
        if (polled == 0)
            continue;  // the deadline is looked at above
        // For a positive limit, bytes stays below limit between rounds because reaching it returns
        // TooLong, so room is at least 1.
        const std::size_t room = limit - bytes.size();
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0) {
            // EAGAIN comes from a non-blocking descriptor that poll reported ready without data;
            // the loop polls again.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            line.failure = reason(errno);
            return line;
        }
        // At the end of input, no bytes at all is Closed, while an unterminated last line still
        // counts as a line.
        if (n == 0) {
            if (bytes.empty()) {
                line.result = LineRead::Closed;
                return line;
            }
            line.result = LineRead::Line;
            line.text = std::move(bytes);
            return line;
        }
        const std::size_t start = bytes.size();
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The search starts at the new bytes, since earlier ones held no LF; with "abc\ndef" read,
        // the text is "abc".
        const std::size_t end = bytes.find('\n', start);
        if (end != std::string::npos) {
            bytes.resize(end);
            line.result = LineRead::Line;
            line.text = std::move(bytes);
            return line;
        }
        // With limit 8 and 8 bytes read without an LF, the result is TooLong.
        if (bytes.size() >= limit) {
            line.result = LineRead::TooLong;
            return line;
        }
    }
}

SmallFile readSmallFile(const std::string& path, std::size_t limit)
{
    SmallFile file;
    // Non-blocking: a pipe standing at the path must not hold the open.
    const OpenFile open(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (open.fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            file.result = FileRead::Missing;
        } else {
            file.failure = reason(errno);
        }
        return file;
    }
    struct stat status {};
    if (::fstat(open.fd(), &status) != 0) {
        file.failure = reason(errno);
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.result = FileRead::NotAFile;
        return file;
    }
    // The size is checked before reading, so a large file is turned away without reading any of
    // it.
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        file.result = FileRead::TooLarge;
        return file;
    }
    // Read to its end, but never beyond one byte more than the limit: a file
    // that grew since it was looked at is still told as too large.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (bytes.size() <= limit) {
        // With limit 100 and 100 bytes read, one more byte is asked for, and getting it proves the
        // file too large.
        const ssize_t n = ::read(open.fd(), buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            file.failure = reason(errno);
            return file;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (bytes.size() > limit) {
        file.result = FileRead::TooLarge;
        return file;
    }
    file.result = FileRead::Read;
    file.bytes = std::move(bytes);
    return file;
}

}  // namespace kelvora::os
