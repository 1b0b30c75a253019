#pragma once
// Reading what other programs wrote, bounded in size and in time, so that
// no input can keep the program busy or make it hold more than it needs.
#include <chrono>
#include <cstddef>
#include <string>

namespace kelvora::os {

enum class LineRead {
    Line,     // a line was read (up to its LF, or to the end of the input)
    TooLong,  // no LF within the first `limit` bytes
    Stalled,  // neither a LF nor the end of the input within the time given
    Closed,   // the input ended before its first byte
    Failed,   // reading failed; `failure` says why
};

struct FirstLine {
    LineRead result = LineRead::Failed;
    std::string text;     // the line without its LF (Line only)
    std::string failure;  // the system's reason (Failed only)
};

// Reads the first line of `fd`: at most `limit` bytes, the LF included,
// within `wait` counted from the call. Bytes after the LF may be consumed.
FirstLine readFirstLine(int fd, std::size_t limit, std::chrono::milliseconds wait);

enum class FileRead {
    Read,      // the whole file is in `bytes`
    Missing,   // no such file
    NotAFile,  // a folder, a device, a pipe ...
    TooLarge,  // more than `limit` bytes
    Failed,    // it cannot be opened or read; `failure` says why
};

struct SmallFile {
    FileRead result = FileRead::Failed;
    std::string bytes;
    std::string failure;
};

// Reads the plain file at `path` (taken by its bytes, whatever they are)
// whole, when it holds at most `limit` bytes. Never blocks on a pipe or a
// device standing at that path.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace kelvora::os
