// The values of a scripted run as every program parses them; the recorder's tests hold the
// whole lines, these the limits of storage the caller gives.

#include "script/run_values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "services/key_latch.hpp"

namespace vuv {
namespace {

// Each parser takes text, writes its result into storage the caller owns and returns a problem
// that tests false on success. Otherwise the problem carries a fixed text and the part of the
// input it is about. One test fills small arrays exactly and then overruns them; the other pairs
// bad inputs with the text and subject expected for each.
TEST(RunValues, ParseIntoTheStorageGiven) {
    std::array<ScriptedKey, 2> keys{};
    std::size_t count = 0;
    EXPECT_FALSE(ParseKeys("0:esc,5-9:0x1e", keys, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(keys[0].Code, KeyEsc);
    EXPECT_EQ(keys[1].First, 5u);
    EXPECT_EQ(keys[1].Last, 9u);
    EXPECT_EQ(keys[1].Code, 0x1E);
    // Three items for an array of two: the excess is reported as a problem, not silently cut off.
    EXPECT_STREQ(ParseKeys("1:space,2:space,3:space", keys, count).Text, "has more items than this program holds");

    std::array<std::uint8_t, 2> noise{};
    // Two hex digits make one byte and letter case does not matter, so these four digits exactly
    // fill the array.
    EXPECT_FALSE(ParseNoise("5aC3", noise, count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(noise[1], 0xC3);
    EXPECT_STREQ(ParseNoise("5ac3e1", noise, count).Text, "has more bytes than this program holds");
}

TEST(RunValues, SayWhatIsWrongAboutWhichPart) {
    std::uint32_t number = 0;
    std::array<std::uint8_t, 8> noise{};
    std::array<ScriptedKey, 8> keys{};
    std::size_t count = 0;
    // The parsers all run while this table is built and share the same outputs, so only the
    // returned problems are compared.
    const struct {
        ValueProblem problem;
        const char* text;
        std::string_view subject;
    } cases[] = {
        {ParseFrames("100000001", number), "is too large: at most 100000000 frames", "100000001"},
        {ParseFrames("+5", number), "is not a whole number from 0 to 100000000", "+5"},
        // Any character that is not a hex digit says so, whatever the length.
        {ParseNoise("zzz", noise, count), "is not hex digits", "zzz"},
        {ParseNoise("\xE2\x80\xAE", noise, count), "is not hex digits", "\xE2\x80\xAE"},
        {ParseNoise("123", noise, count), "has an odd number of hex digits", ""},
        {ParseKeys("1:space,100000001:esc", keys, count), "has a frame number too large: at most 100000000",
         "100000001:esc"},
        {ParseAttractSeconds("0", number), "is not a whole number of seconds from 1 to 3600", "0"},
        {ParseAttractSeconds("3601", number), "is not a whole number of seconds from 1 to 3600", "3601"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.problem) << c.text;
        EXPECT_STREQ(c.problem.Text, c.text);
        EXPECT_EQ(c.problem.Subject, c.subject) << c.text;
    }
    // 3600 is the last value accepted; 3601 is refused above.
    EXPECT_FALSE(ParseAttractSeconds("3600", number));
    EXPECT_EQ(number, 3600u);
}

}  // namespace
}  // namespace vuv
