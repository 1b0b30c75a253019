#pragma once
// UTF-8 text as the program takes it from outside: a check that bytes are
// well-formed UTF-8 and a count of its characters.
#include <cstddef>
#include <string_view>

namespace kelvora::values {

// Whether `text` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing above U+10FFFF.
bool isUtf8(std::string_view text);

// Characters (code points) of UTF-8 text: every byte that does not
// continue a sequence.
std::size_t utf8CharacterCount(std::string_view text);

}  // namespace kelvora::values
