#include "platform/values/utf8_text.h"

namespace kelvora::values {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";   // U+FFFD

// The length of the well-formed character at `at` (1 to 4), 0 when the
// byte there begins none. The second byte's range excludes overlong forms,
// surrogates and code points past U+10FFFF.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// The offset of the first byte that begins no well-formed character, or
// the text's size.
std::size_t firstUnsound(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = characterLength(text, at);
        if (length == 0) return at;
        at += length;
    }
    return at;
}

}  // namespace

bool isUtf8(std::string_view text) { return firstUnsound(text) == text.size(); }

std::string soundUtf8(std::string text)
{
    std::size_t at = firstUnsound(text);
    if (at == text.size()) return text;
    std::string sound(text, 0, at);
    sound.reserve(text.size() + 8);
    while (at < text.size()) {
        const std::size_t length = characterLength(text, at);
        if (length == 0) {
            sound += kReplacement;
            ++at;
        } else {
            sound.append(text, at, length);
            at += length;
        }
    }
    return sound;
}

std::size_t utf8CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace kelvora::values
