/*
 * Replaces a piece of text inside one deflated member of a saved zip file in place, without
 * recompressing the whole member. It reads the end record and central directory to locate the
 * member. It then inflates the member block by block while searching, and for each usable block
 * start it saves the bit position, output count, running CRC and 32 KB window. From the last block
 * start before the match, the content is deflated again as a continuation of the untouched prefix.
 * That continuation is written over the old tail, and the later members, directory and end record
 * are shifted, their sizes, CRC and offsets rewritten, and the file truncated.
 */
#include "platform/sheet/zip_member_patch.h"

#include "platform/sheet/sheet_error.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kelvora::sheet {

namespace {

using Bytes = std::vector<unsigned char>;

// These are the zip format's record signatures and fixed record sizes. kZipLimit, the largest
// 32-bit value, is what a field holds when the 64-bit extension takes over, so it is refused
// wherever it appears.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kDataDescriptor = 0x08074b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// This general-purpose flag means the CRC and sizes follow the data in a descriptor.
constexpr uint16_t kHasDataDescriptor = 0x0008;
constexpr uint16_t kDeflated = 8;
constexpr uint64_t kZipLimit = std::numeric_limits<uint32_t>::max();
constexpr std::size_t kChunk = 256 * 1024;

// errno is read here, so this must be called right after the failing call.
[[noreturn]] void ioFailure(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Loops over short reads and EINTR. End of file before count bytes means the directory promised
// more than the file holds.
void readAt(int fd, unsigned char* into, std::size_t count, uint64_t offset)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, into, count, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            ioFailure("reading the saved workbook");
        }
        if (got == 0) throw SheetError("the saved workbook ends before its zip directory says it does");
        into += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

Bytes readBytes(int fd, uint64_t offset, uint64_t count)
{
    Bytes bytes(count);
    if (count) readAt(fd, bytes.data(), bytes.size(), offset);
    return bytes;
}

void writeAt(int fd, const unsigned char* from, std::size_t count, uint64_t offset)
{
    while (count > 0) {
        const ssize_t put = ::pwrite(fd, from, count, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            ioFailure("writing the saved workbook");
        }
        from += put;
        count -= static_cast<std::size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
}

// Every zip field is little-endian: the bytes 0x34 0x12 read as 0x1234.
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void put32(unsigned char* p, uint64_t value)
{
    if (value > kZipLimit)
        throw SheetError("the workbook would pass the 4 GB a zip without its 64-bit extension holds");
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct EndRecord {
    uint64_t at = 0;              // where the record starts in the file
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
    uint16_t entries = 0;
};

// The end record is 22 fixed bytes plus a comment of at most 65,535, so only that tail is read.
// The scan runs backward from span - 22, the last place a whole record fits, so the last signature
// in the file wins.
EndRecord findEndRecord(int fd, uint64_t fileSize)
{
    const uint64_t span = std::min<uint64_t>(fileSize, kEndRecordSize + 0xFFFF);
    const Bytes tail = readBytes(fd, fileSize - span, span);
    for (std::size_t i = span >= kEndRecordSize ? span - kEndRecordSize + 1 : 0; i-- > 0;) {
        if (get32(&tail[i]) != kEndOfDirectory) continue;
        EndRecord end{fileSize - span + i, get32(&tail[i + 16]), get32(&tail[i + 12]), get16(&tail[i + 10])};
        // A saturated field, or a 64-bit locator in the 20 bytes just before the record, means the
        // 64-bit extension, which is refused.
        if (end.entries == 0xFFFF || end.directoryOffset == kZipLimit || end.directorySize == kZipLimit ||
            (i >= 20 && get32(&tail[i - 20]) == kZip64Locator))
            throw SheetError("the saved workbook uses the zip's 64-bit extension");
        if (end.directoryOffset + end.directorySize > end.at)
            throw SheetError("the saved workbook's zip directory lies past its end record");
        return end;
    }
    throw SheetError("the saved workbook has no zip directory");
}

struct Member {
    std::size_t directoryEntry = 0;   // its entry's offset in the directory
    uint16_t flags = 0;
    uint16_t method = 0;
    uint64_t compressedSize = 0;
    uint64_t localOffset = 0;
};

// Entries are walked in order. Each one is 46 fixed bytes plus its name, extra and comment lengths
// (read at 28, 30 and 32), and it is bounds-checked before its name is read.
Member findMember(const Bytes& directory, const EndRecord& end, const std::string& name)
{
    std::size_t at = 0;
    for (int i = 0; i < end.entries; ++i) {
        if (at + kCentralHeaderSize > directory.size() || get32(&directory[at]) != kCentralHeader)
            throw SheetError("the saved workbook's zip directory is damaged");
        const std::size_t nameLength = get16(&directory[at + 28]);
        const std::size_t entrySize =
            kCentralHeaderSize + nameLength + get16(&directory[at + 30]) + get16(&directory[at + 32]);
        if (at + entrySize > directory.size()) throw SheetError("the saved workbook's zip directory is damaged");
        const std::string entryName(reinterpret_cast<const char*>(&directory[at + kCentralHeaderSize]), nameLength);
        if (entryName == name) {
            // The central entry holds flags at 8, method at 10, compressed size at 20 and the
            // local header's offset at 42.
            Member m{at, get16(&directory[at + 8]), get16(&directory[at + 10]), get32(&directory[at + 20]),
                     get32(&directory[at + 42])};
            if (m.method != kDeflated)
                throw SheetError("the member " + name + " of the saved workbook is not deflated");
            if (m.compressedSize == kZipLimit || m.localOffset == kZipLimit)
                throw SheetError("the saved workbook uses the zip's 64-bit extension");
            return m;
        }
        at += entrySize;
    }
    throw SheetError("the saved workbook has no member " + name);
}

// A place in a deflate stream where a block begins: what a new stream
// continuing from there needs.
struct BlockStart {
    uint64_t bit = 0;    // compressed bits before it
    uint64_t out = 0;    // uncompressed bytes before it
    uLong crc = 0;       // the CRC-32 of those bytes
    Bytes window;        // the last 32 KB of them, which later blocks refer back to
};

struct Inflater {
    z_stream stream{};
    // Negative window bits select raw deflate, the form zip members store, which has no zlib
    // header or trailer.
    Inflater()
    {
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw SheetError("out of memory while reading the workbook");
    }
    ~Inflater() { inflateEnd(&stream); }
};

struct Deflater {
    z_stream stream{};
    Deflater()
    {
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw SheetError("out of memory while writing the workbook");
    }
    ~Deflater() { deflateEnd(&stream); }
};

// The part of a member's content from the block where the text begins (or
// the one before) to its end, with the text replaced.
struct PatchedTail {
    BlockStart from;
    std::string text;
};

// Z_BLOCK makes inflate return at every block boundary, and the output is searched as it arrives.
// Returns nullopt when the text is absent.
std::optional<PatchedTail> readPatchedTail(int fd, uint64_t dataStart, uint64_t compressedSize,
                                           std::string_view search, std::string_view replacement)
{
    Inflater inflater;
    z_stream& in = inflater.stream;
    Bytes input(kChunk);
    std::string output(kChunk, '\0');
    uint64_t readSoFar = 0;
    uLong crc = crc32(0, Z_NULL, 0);

    // The block starts that a text not found yet may still begin after,
    // and the content from the first of them on.
    std::deque<BlockStart> starts(1, BlockStart{0, 0, crc, {}});
    // kept holds the output from keptFrom on. scanFrom is the first position in kept not yet ruled
    // out as the start of a match.
    std::string kept;
    uint64_t keptFrom = 0;
    std::size_t scanFrom = 0;
    std::optional<uint64_t> foundAt;

    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (in.avail_in == 0 && readSoFar < compressedSize) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<uint64_t>(input.size(), compressedSize - readSoFar));
            readAt(fd, input.data(), n, dataStart + readSoFar);
            readSoFar += n;
            in.next_in = input.data();
            in.avail_in = static_cast<uInt>(n);
        }
        in.next_out = reinterpret_cast<Bytef*>(output.data());
        in.avail_out = static_cast<uInt>(output.size());
        result = inflate(&in, Z_BLOCK);
        const std::size_t produced = output.size() - in.avail_out;
        // No output, no input left and every compressed byte read means the stream stops before
        // its final block. Other Z_BUF_ERRORs only mean no progress this round.
        if (result == Z_BUF_ERROR && produced == 0 && in.avail_in == 0 && readSoFar == compressedSize)
            throw SheetError("a part of the saved workbook is cut short");
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw SheetError(std::string("a part of the saved workbook cannot be read: ") + (in.msg ? in.msg : "zlib"));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(output.data()), static_cast<uInt>(produced));
        kept.append(output.data(), produced);
        // Once the text is found, the rest of the member is only collected, because the tail to
        // rewrite runs to its end.
        if (foundAt) continue;

        const std::size_t at = kept.find(search, scanFrom);
        if (at != std::string::npos) {
            foundAt = keptFrom + at;
            continue;
        }
        // The last search.size() - 1 bytes stay searchable, so a match split across chunks is
        // still found. Example: 100 kept bytes and a 20-byte search give 81, since a match at 80
        // would already have fit.
        scanFrom = kept.size() >= search.size() ? kept.size() - search.size() + 1 : 0;
        // Per zlib, 128 marks a stop just after an end-of-block code and 64 marks a last block, so
        // together they mark a point where another block begins. A stop with no new output since
        // the last start adds nothing.
        const bool blockEnded = (in.data_type & 128) != 0 && (in.data_type & 64) == 0;
        if (blockEnded && in.total_out != starts.back().out) {
            // total_in counts whole bytes taken, and the low three bits of data_type are the
            // unused bits of the last one. This gives the exact bit where the next block begins.
            BlockStart start{static_cast<uint64_t>(in.total_in) * 8 - static_cast<uint64_t>(in.data_type & 7),
                             in.total_out, crc, Bytes(32768)};
            uInt length = static_cast<uInt>(start.window.size());
            if (inflateGetDictionary(&in, start.window.data(), &length) != Z_OK)
                throw SheetError("a part of the saved workbook cannot be read");
            start.window.resize(length);
            starts.push_back(std::move(start));
            // A text yet to be found begins at or after the earliest place
            // not yet searched: block starts before the last one at or
            // before it are of no more use.
            const uint64_t earliest = keptFrom + scanFrom;
            while (starts.size() > 1 && starts[1].out <= earliest) starts.pop_front();
            // Output before the new first start can no longer be needed, so it is dropped to bound
            // memory.
            const std::size_t drop = static_cast<std::size_t>(starts.front().out - keptFrom);
            kept.erase(0, drop);
            keptFrom += drop;
            scanFrom -= drop;
        }
    }
    if (!foundAt) return std::nullopt;

    while (starts.size() > 1 && starts[1].out <= *foundAt) starts.pop_front();
    PatchedTail tail{std::move(starts.front()), {}};
    tail.text = kept.substr(static_cast<std::size_t>(tail.from.out - keptFrom));
    tail.text.replace(static_cast<std::size_t>(*foundAt - tail.from.out), search.size(), replacement);
    return tail;
}

// The tail deflated as the continuation of the stream cut at its block
// start; the first byte holds the cut stream's bits below that start.
Bytes deflateContinuation(const PatchedTail& tail, unsigned char byteAtCut)
{
    Deflater deflater;
    z_stream& out = deflater.stream;
    // With the saved window as dictionary, the continuation may refer back into the untouched
    // output, which an inflater reading the member will already hold.
    if (!tail.from.window.empty() &&
        deflateSetDictionary(&out, tail.from.window.data(), static_cast<uInt>(tail.from.window.size())) != Z_OK)
        throw SheetError("the workbook's part could not be compressed again");
    // The bits of the cut byte below the cut belong to the kept blocks. They are primed so the
    // first output byte carries them. Example: bit 8003 gives cut byte 1000, and its low 3 bits
    // are kept, since deflate fills each byte from its low bit.
    const int bits = static_cast<int>(tail.from.bit % 8);
    if (bits && deflatePrime(&out, bits, byteAtCut & ((1 << bits) - 1)) != Z_OK)
        throw SheetError("the workbook's part could not be compressed again");

    // The buffer starts at deflateBound plus 64 bytes; if deflate fills it, the loop doubles it
    // and continues.
    Bytes compressed(deflateBound(&out, static_cast<uLong>(tail.text.size())) + 64);
    out.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(tail.text.data()));
    out.avail_in = static_cast<uInt>(tail.text.size());
    std::size_t written = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (written == compressed.size()) compressed.resize(compressed.size() * 2);
        out.next_out = compressed.data() + written;
        out.avail_out = static_cast<uInt>(compressed.size() - written);
        result = deflate(&out, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw SheetError("the workbook's part could not be compressed again");
        written = compressed.size() - out.avail_out;
    }
    compressed.resize(written);
    return compressed;
}

}  // namespace

// Returns false with the file untouched when the text is not in the member. Otherwise it rewrites
// the member's tail, shifts everything after it and rewrites the directory.
bool replaceInZipMember(int fd, const std::string& member, std::string_view search, std::string_view replacement)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) ioFailure("reading the saved workbook");
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    const EndRecord end = findEndRecord(fd, fileSize);
    // Reading to the end of the file puts the directory and the end record in one buffer, and both
    // are patched and written back together.
    Bytes directory = readBytes(fd, end.directoryOffset, fileSize - end.directoryOffset);   // and the end record
    const Member m = findMember(directory, end, member);

    const Bytes local = readBytes(fd, m.localOffset, kLocalHeaderSize);
    if (get32(local.data()) != kLocalHeader) throw SheetError("the saved workbook's member " + member + " is damaged");
    // Data starts after the local header's own name and extra lengths, read at 26 and 28, which
    // need not equal the central entry's.
    const uint64_t dataStart = m.localOffset + kLocalHeaderSize + get16(&local[26]) + get16(&local[28]);
    const std::optional<PatchedTail> tail = readPatchedTail(fd, dataStart, m.compressedSize, search, replacement);
    if (!tail) return false;

    const uint64_t cutByte = tail->from.bit / 8;
    unsigned char byteAtCut = 0;
    if (tail->from.bit % 8) readAt(fd, &byteAtCut, 1, dataStart + cutByte);
    const Bytes continuation = deflateContinuation(*tail, byteAtCut);
    const uint64_t compressedSize = cutByte + continuation.size();
    const uint64_t size = tail->from.out + tail->text.size();
    // The CRC continues from the one saved at the block start, so the untouched prefix is not read
    // again.
    const uLong crc = crc32(tail->from.crc, reinterpret_cast<const Bytef*>(tail->text.data()),
                            static_cast<uInt>(tail->text.size()));

    // What follows the member moves by the change in its length.
    const bool hasDescriptor = (m.flags & kHasDataDescriptor) != 0;
    uint64_t oldEnd = dataStart + m.compressedSize;
    // The old descriptor is 16 bytes when it carries its optional signature and 12 when it does
    // not; the new one is always written with the signature.
    if (hasDescriptor) {
        const Bytes signature = readBytes(fd, oldEnd, 4);
        oldEnd += get32(signature.data()) == kDataDescriptor ? 16 : 12;
    }
    if (oldEnd > end.directoryOffset) throw SheetError("the saved workbook's member " + member + " is damaged");
    // These bytes are read before any write, because the rewritten member can overlap where they
    // now sit.
    const Bytes following = readBytes(fd, oldEnd, end.directoryOffset - oldEnd);
    const uint64_t newEnd = dataStart + compressedSize + (hasDescriptor ? 16 : 0);
    auto moved = [&](uint64_t offset) { return offset + newEnd - oldEnd; };

    // The central entry holds the CRC at 16, the compressed size at 20 and the uncompressed size
    // at 24.
    put32(&directory[m.directoryEntry + 16], crc);
    put32(&directory[m.directoryEntry + 20], compressedSize);
    put32(&directory[m.directoryEntry + 24], size);
    for (std::size_t at = 0, i = 0; i < end.entries; ++i) {
        const uint64_t offset = get32(&directory[at + 42]);
        // Only members stored after the patched one move. The walk repeats findMember's arithmetic
        // for entry sizes.
        if (offset > m.localOffset) put32(&directory[at + 42], moved(offset));
        at += kCentralHeaderSize + get16(&directory[at + 28]) + get16(&directory[at + 30]) + get16(&directory[at + 32]);
    }
    put32(&directory[end.at - end.directoryOffset + 16], moved(end.directoryOffset));

    writeAt(fd, continuation.data(), continuation.size(), dataStart + cutByte);
    if (hasDescriptor) {
        unsigned char descriptor[16];
        put32(descriptor, kDataDescriptor);
        put32(descriptor + 4, crc);
        put32(descriptor + 8, compressedSize);
        put32(descriptor + 12, size);
        writeAt(fd, descriptor, sizeof descriptor, dataStart + compressedSize);
    } else {
        // Without a descriptor, the CRC and both sizes live in the local header from offset 14.
        unsigned char fields[12];
        put32(fields, crc);
        put32(fields + 4, compressedSize);
        put32(fields + 8, size);
        writeAt(fd, fields, sizeof fields, m.localOffset + 14);
    }
    writeAt(fd, following.data(), following.size(), newEnd);
    writeAt(fd, directory.data(), directory.size(), newEnd + following.size());
    // Truncating drops leftover bytes when the member shrank; when it grew, the writes have
    // already extended the file.
    if (::ftruncate(fd, static_cast<off_t>(newEnd + following.size() + directory.size())) != 0)
        ioFailure("writing the saved workbook");
    return true;
}

}  // namespace kelvora::sheet
