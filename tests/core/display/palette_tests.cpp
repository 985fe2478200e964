/*
 * Checks the intro's palette through Entry, which gathers three neighbouring six-bit components
 * into one colour. Spot values pin single entries, while formulas and comparisons cover the red
 * ramps and the text colours. The last test covers the widening of a component to eight bits.
 */
#include <gtest/gtest.h>

#include "data/intro_palette.hpp"
#include "display/screen.hpp"

namespace vuv {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Entry(int i) {
    const auto at = [](int k) { return static_cast<int>(IntroPalette[static_cast<std::size_t>(k)]); };
    return {at(i * 3), at(i * 3 + 1), at(i * 3 + 2)};
}

TEST(IntroPalette, NamedEntries) {
    const struct {
        int entry;
        Rgb rgb;
    } cases[] = {
        {0, {0, 0, 0}},      {31, {63, 0, 0}},    {32, {63, 0, 0}},    {41, {63, 11, 11}},  {63, {63, 37, 37}},
        {64, {63, 36, 36}},  {86, {63, 10, 10}},  {95, {63, 0, 0}},    {96, {63, 0, 0}},    {127, {0, 0, 0}},
        {128, {24, 24, 63}}, {129, {21, 21, 63}}, {130, {0, 0, 63}},   {150, {0, 0, 23}},   {151, {0, 0, 0}},
        {251, {0, 0, 0}},    {252, {22, 22, 22}}, {253, {38, 38, 38}}, {254, {52, 52, 52}}, {255, {63, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Entry(c.entry), c.rgb) << "entry " << c.entry;
}

TEST(IntroPalette, RedRampIsRoundedAndMirrored) {
    for (int i = 0; i < 32; ++i) {
        // Adding 31, half the divisor, rounds to nearest: entry 16 is 2047 / 62 = 33, where plain
        // division of 2016 would give 32.
        EXPECT_EQ(Entry(i), (Rgb{(63 * i * 2 + 31) / 62, 0, 0})) << "entry " << i;
        EXPECT_EQ(Entry(96 + i), Entry(31 - i)) << "entry " << 96 + i;
    }
}

TEST(IntroPalette, TheFieldsSixteenColoursGoRoundTheCycle) {
    const Rgb cycle[16] = {{0, 0, 0},    {16, 0, 0},   {33, 0, 0},   {49, 0, 0},   {63, 0, 0},   {63, 9, 9},
                           {63, 19, 19}, {63, 29, 29}, {63, 36, 36}, {63, 27, 27}, {63, 17, 17}, {63, 8, 8},
                           {63, 0, 0},   {47, 0, 0},   {30, 0, 0},   {14, 0, 0}};
    // Steps of eight take in entries 0 to 120, so the sixteen colours span both red ramps and the
    // shades between them.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Entry(8 * k), cycle[k]) << "entry " << 8 * k;
}

TEST(IntroPalette, TextColoursDarkenStepByStep) {
    // Starts at 131 because entry 130 is the first pure blue; 129 has the same blue value of 63.
    for (int i = 131; i <= LastTextColour; ++i) {
        EXPECT_LT(Entry(i).b, Entry(i - 1).b) << "entry " << i;
        EXPECT_EQ(Entry(i).r + Entry(i).g, 0) << "entry " << i;
    }
}

TEST(WidenComponent, RoundsSixBitsToEight) {
    // 31 and 32 lie on either side of a half: 125.48 goes down to 125, 129.52 up to 130.
    const struct { std::uint8_t in, out; } cases[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
    for (const auto& c : cases) EXPECT_EQ(WidenComponent(c.in), c.out) << int(c.in);
}

}  // namespace
}  // namespace vuv
