#pragma once
// A text as one word of a POSIX shell command line, in single quotes.
#include <string>

namespace kelvora::bench {

inline std::string shellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    return out + "'";
}

}  // namespace kelvora::bench
