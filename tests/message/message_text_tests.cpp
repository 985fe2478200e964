#include "message/message_text.hpp"

#include <gtest/gtest.h>

namespace vuv {
namespace {

TEST(MessageText, QuotesAndEscapesWhatCouldBreakTheLineOrSteerATerminal) {
    const struct {
        std::string Text;
        std::string Shown;
    } cases[] = {
        {"", "''"},
        {"page1.png", "'page1.png'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"5\n", "'5\\n'"},
        {"\t\r", "'\\t\\r'"},
        {"\x1b[2J\x1b]0;title\x07", "'\\x1b[2J\\x1b]0;title\\x07'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\x7f\x1f", "'\\x7f\\x1f'"},
        {"s\xC3\xA4ule \xE2\x96\xA0 \xF0\x9F\x8E\xB5",
         "'s\xC3\xA4ule \xE2\x96\xA0 \xF0\x9F\x8E\xB5'"},  // stays readable
        {"\xC2\x9B"
         "31m\xC2\x85",
         "'\\xc2\\x9b31m\\xc2\\x85'"},                   // C1 controls: CSI, NEL
        {"\xC2\xA0", "'\xC2\xA0'"},                      // U+00A0, the first after C1
        {"\xFF\xFE", "'\\xff\\xfe'"},                    // never in UTF-8
        {"\xC3", "'\\xc3'"},                             // cut short
        {"\xC3(", "'\\xc3('"},                           // a lead without its continuation
        {"\x80", "'\\x80'"},                             // a continuation alone
        {"\xC0\xAF", "'\\xc0\\xaf'"},                    // an overlong '/'
        {"\xED\xA0\x80", "'\\xed\\xa0\\x80'"},           // a surrogate
        {"\xF4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.Text), c.Shown) << c.Shown;
}

TEST(MessageText, ALongTextShowsItsTwoEndsAndCutsNoCharacter) {
    const std::string head(100, 'h');
    const std::string tail(100, 't');
    EXPECT_EQ(Quoted(head + tail), "'" + head + tail + "'");  // QuotedTextBytes is not cut
    EXPECT_EQ(Quoted(head + std::string(9'800, 'm') + tail), "'" + head + "..." + tail + "'");
    // A two-byte character across either cut is left out whole, never shown half.
    const std::string umlaut = "\xC3\xA4";
    const std::string text = std::string(99, 'h') + umlaut + std::string(500, 'm') + umlaut + std::string(99, 't');
    EXPECT_EQ(Quoted(text), "'" + std::string(99, 'h') + "..." + std::string(99, 't') + "'");
}

}  // namespace
}  // namespace vuv
