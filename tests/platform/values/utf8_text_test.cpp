// Texts that are not UTF-8, as older programs of the suite wrote them: each
// stray byte becomes U+FFFD, well-formed text stays as it is.
#include "platform/values/utf8_text.h"

#include <gtest/gtest.h>

using namespace kelvora::values;

namespace {

// The three UTF-8 bytes of U+FFFD. One copy is expected for each byte that begins no well-formed
// character.
const std::string R = "\xEF\xBF\xBD";   // U+FFFD

TEST(SoundUtf8, EachByteThatBeginsNoCharacterBecomesOneReplacementCharacter)
{
    struct Case {
        const char* what;
        std::string text;
        std::string sound;
    };
    const Case cases[] = {
        {"ASCII", "W07 Card", "W07 Card"},
        {"Chinese and the ideographic space", "印刷\xE3\x80\x80品", "印刷\xE3\x80\x80品"},
        {"a four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"U+FFFD itself", R, R},
        {"Big5 印刷 (A6 4C A8 EA)", "\xA6\x4C\xA8\xEA", R + "L" + R + R},
        {"Big5 among ASCII", "A\xB1\x6D" "B", "A" + R + "mB"},
        {"a lone continuation byte", "x\x80y", "x" + R + "y"},
        {"a character cut short at the end", "ab\xE5\xB7", "ab" + R + R},
        {"a character cut short by ASCII", "\xE5\xB7" "z", R + R + "z"},
        {"an overlong slash", "\xC0\xAF", R + R},
        {"an overlong three-byte form", "\xE0\x80\xAF", R + R + R},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"bytes F5 to FF", "\xF5\xFF", R + R},
        {"a NUL byte is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    // For every case, three things are checked. soundUtf8 gives the expected bytes. isUtf8 holds
    // exactly when nothing was replaced. The output is always well-formed UTF-8, even when the
    // input was not.
    for (const Case& c : cases) {
        EXPECT_EQ(soundUtf8(c.text), c.sound) << c.what;
        EXPECT_EQ(isUtf8(c.text), c.text == c.sound) << c.what;
        EXPECT_TRUE(isUtf8(soundUtf8(c.text))) << c.what;
    }
}

}  // namespace
