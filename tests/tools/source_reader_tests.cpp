// The source reader the asset compilers share: comments, words, numbers, quoting, and the
// line a fault is reported at.

#include "source_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vuv::tools {
namespace {

// A ';' starts a comment at the beginning of the line or after a blank. Blanks inside the
// remaining text are kept.
TEST(SourceReader, ContentDropsTheCommentAndTheBlanksAround) {
    const struct {
        std::string_view Line;
        std::string_view Content;
    } cases[] = {
        {"", ""},
        {";", ""},
        {"  \t ; a whole-line comment", ""},
        {"order 0 1 2        ; intro", "order 0 1 2"},
        {"\tpattern 3\t;\tverse", "pattern 3"},
        {"C#4 D#5", "C#4 D#5"},     // a '#' is text
        {"key=a;b ;c", "key=a;b"},  // a ';' inside a word is text
        {"--- end page   ", "--- end page"},
    };
    for (const auto& c : cases) EXPECT_EQ(Content(c.Line), c.Content) << c.Line;
}

TEST(SourceReader, WordsAreSeparatedBySpacesAndTabs) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(SplitWords(""), Words{});
    EXPECT_EQ(SplitWords(" \t "), Words{});
    EXPECT_EQ(SplitWords("glyph"), Words{"glyph"});
    // The extra parentheses keep the macro from taking the commas in the braces as argument
    // separators.
    EXPECT_EQ(SplitWords("  colour\t@  128 "), (Words{"colour", "@", "128"}));
}

// Anything that is not a number in range gives nullopt, so callers have one failure to test for.
// Leading zeros and a minus sign are accepted, a plus sign is not, and hex digits may be in either
// case.
TEST(SourceReader, ANumberIsTheWholeWordWithinItsRange) {
    const struct {
        std::string_view Word;
        // Both limits are inclusive: "0" passes for 0 to 0, and "-5" for -5 to 5.
        int Lowest, Highest, Base;
        std::optional<int> Value;
    } cases[] = {
        {"12", 0, 20, 10, 12},
        {"0", 0, 0, 10, 0},
        {"-5", -5, 5, 10, -5},
        {"007", 0, 63, 10, 7},
        {"21", 0, 20, 10, std::nullopt},  // above the range
        {"-1", 0, 20, 10, std::nullopt},  // below it
        {"", 0, 20, 10, std::nullopt},
        {"1x", 0, 20, 10, std::nullopt},  // not all of the word
        {" 1", 0, 20, 10, std::nullopt},
        {"+1", 0, 20, 10, std::nullopt},
        {"99999999999", 0, 20, 10, std::nullopt},  // past int
        {"ff", 0, 255, 16, 255},
        {"F1", 0, 255, 16, 0xF1},
        {"g1", 0, 255, 16, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumber(c.Word, c.Lowest, c.Highest, c.Base), c.Value) << "'" << c.Word << "'";
    }
}

// An empty line is still passed on, which keeps the numbering right, and a last line without a
// newline is not lost. Leading blanks stay, so a caller that wants them gone has to use Content.
TEST(SourceReader, GivesEachLineWithItsNumberAndWithoutItsEnd) {
    std::vector<std::pair<int, std::string>> seen;
    const AssetResult result = ReadSource(
        "first\r\nsecond\n\n last", [&](int number, std::string_view line) { seen.emplace_back(number, line); },
        [] {
            return std::vector<std::uint8_t>{1, 2};
        });
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{1, "first"}, {2, "second"}, {3, ""}, {4, " last"}}));
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.Bytes, (std::vector<std::uint8_t>{1, 2}));
}

TEST(SourceReader, AFaultNamesTheLineBeingReadAndGivesNoBytes) {
    const auto failAt = [](int faulty) {
        // Line numbers start at 1, so failAt(0) accepts every line and leaves the fault to the
        // finishing step.
        return [faulty](int number, std::string_view) {
            if (number == faulty) Fail("line " + std::to_string(number) + " is wrong");
        };
    };
    const auto bytes = [] { return std::vector<std::uint8_t>{7}; };
    // The return type is written out because the body has no return statement to deduce it from.
    const auto failing = []() -> std::vector<std::uint8_t> { Fail("something is missing"); };

    // The finishing step given here would return a byte, so empty Bytes shows that a fault in a
    // line prevents any output.
    const AssetResult inTake = ReadSource("a\nb\nc\n", failAt(2), bytes);
    EXPECT_EQ(inTake.Error, "2: line 2 is wrong");
    EXPECT_TRUE(inTake.Bytes.empty());

    // What is only found at the end is blamed on the last line.
    const AssetResult inFinish = ReadSource("a\nb\nc\n", failAt(0), failing);
    EXPECT_EQ(inFinish.Error, "3: something is missing");
    EXPECT_TRUE(inFinish.Bytes.empty());
}

}  // namespace
}  // namespace vuv::tools
