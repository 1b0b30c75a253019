#pragma once
// UTF-8 text as the program holds it. Texts that older programs of the suite
// wrote may hold other bytes (Big5 from the Windows era): such a text is
// made sound once, where it is read, and nothing past that place sees a byte
// that is not UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::values {

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool isUtf8(std::string_view text);

// The text with every byte that is not part of a well-formed UTF-8
// character replaced by U+FFFD (one replacement character per byte);
// well-formed text comes back unchanged.
std::string soundUtf8(std::string text);

// Characters (code points) of UTF-8 text: every byte that does not
// continue a sequence.
std::size_t utf8CharacterCount(std::string_view text);

}  // namespace kelvora::values
