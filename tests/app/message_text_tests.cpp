/*
 * Pins the exact output of Quoted: single quotes around the text, a backslash before quotes and
 * backslashes, short names for tab, newline and carriage return, and \x with two hex digits for
 * the other control characters tried.
 */
#include "app/message_text.hpp"

#include <gtest/gtest.h>

namespace vuv {
namespace {

TEST(MessageText, QuotesAndEscapesWhatCouldBreakTheLine) {
    const struct {
        // A std::string with a given length is needed here, because one case holds a zero byte
        // that would end a C string.
        std::string Text;
        std::string Shown;
    } cases[] = {
        {"", "''"},
        {"page1.png", "'page1.png'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"5\n", "'5\\n'"},
        {"\t\r", "'\\t\\r'"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\x7f\x1f", "'\\x7f\\x1f'"},
        {"s\xC3\xA4ule", "'s\xC3\xA4ule'"},  // UTF-8 file names stay readable
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.Text), c.Shown);
}

}  // namespace
}  // namespace vuv
