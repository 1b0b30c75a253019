#pragma once
// The C and C++ locales of a comma-decimal country for the lifetime of the
// object, so a test can show that amounts and numbers do not follow the
// user's locale.
//
//   kelvora::test::ScopedCommaDecimalLocale locale;
//   ASSERT_TRUE(locale.switched()) << locale.why();
//
// A machine without such a locale makes the test fail, not skip: a test
// that never switches would pass without proving anything. scripts/setup
// generates de_DE.UTF-8 (Debian's locales package).
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

namespace kelvora::test {

class ScopedCommaDecimalLocale {
public:
    static constexpr const char* Name = "de_DE.UTF-8";

    ScopedCommaDecimalLocale()
        : savedCpp_(std::locale()), savedC_(std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C")
    {
        try {
            std::locale::global(std::locale(Name));  // sets the C locale too
        } catch (const std::runtime_error&) {
            return;
        }
        // The switch counts only when the C library really writes a comma.
        char text[16] = {};
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        switched_ = std::strcmp(text, "1,5") == 0;
    }
    ~ScopedCommaDecimalLocale()
    {
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    ScopedCommaDecimalLocale(const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator=(const ScopedCommaDecimalLocale&) = delete;

    bool switched() const { return switched_; }
    std::string why() const
    {
        return std::string("the locale ") + Name + " is not installed or writes no decimal comma; "
               "scripts/setup generates it";
    }

private:
    std::locale savedCpp_;
    std::string savedC_;
    bool switched_ = false;
};

}  // namespace kelvora::test
