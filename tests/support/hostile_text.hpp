#pragma once
// Argument texts that would steer a terminal or break a message's line if shown raw, and the
// check that a message shows none of them raw.

#include <algorithm>
#include <string>
#include <vector>

namespace vuv::test {

inline const std::vector<std::string> HostileTexts = {
    "\x1b[2J\x1b]0;retitled\x07",  // clear the screen, set the window title
    "bell\x07",
    "two\nlines\r",
    "\xc2\x9b"
    "31m",           // the C1 CSI, as UTF-8
    "\xff\xfe\xc3",  // not UTF-8
    std::string(10'000, 'x'),
};

// Whether text is one line of printable ASCII (the hostile texts hold no printable
// non-ASCII, so whatever of them shows must be escaped) and short, with its line end.
inline bool IsOneSafeLine(const std::string& text) {
    constexpr std::size_t ShortLine = 600;
    if (text.empty() || text.back() != '\n' || text.size() > ShortLine) return false;
    return std::all_of(text.begin(), text.end() - 1, [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace vuv::test
