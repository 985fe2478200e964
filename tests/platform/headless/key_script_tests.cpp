// The scripted key presses of the headless platform: which codes arrive after which frame, and
// in which order.

#include "platform/headless/key_script.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "services/key_latch.hpp"

namespace vuv {
namespace {

std::vector<std::uint8_t> PressesAfter(KeyScript& script, std::uint64_t frame) {
    std::vector<std::uint8_t> codes;
    script.PressesAfter(frame, [&codes](std::uint8_t code) { codes.push_back(code); });
    return codes;
}

// The meaning of a script, item by item: every frame looks at every item.
std::vector<std::uint8_t> ScannedPressesAfter(const std::vector<ScriptedKeys>& items, std::uint64_t frame) {
    std::vector<std::uint8_t> codes;
    for (const ScriptedKeys& k : items) {
        if (k.First <= frame && frame <= k.Last) codes.push_back(k.Code);
    }
    return codes;
}

TEST(KeyScript, RangesDeliverOnePressAFrameInTheGivenOrder) {
    constexpr std::uint8_t A = 0x1E;
    KeyScript script({{2, 2, A}, {1, 3, KeySpace}, {0, 0, KeyEsc}, {5, 4, A}});
    const std::vector<std::vector<std::uint8_t>> expected = {{KeyEsc}, {KeySpace}, {A, KeySpace}, {KeySpace}, {}, {}};
    for (std::uint64_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_EQ(PressesAfter(script, frame), expected[frame]) << "after frame " << frame;
    }
}

// A run may skip frames (it asks for the frames it reaches): a range that began unasked
// still delivers, one that ended unasked never does.
TEST(KeyScript, FramesNotAskedForAreSkipped) {
    KeyScript script({{3, 7, KeySpace}, {2, 4, KeyEsc}, {9, 9, 0x1E}});
    EXPECT_EQ(PressesAfter(script, 1), std::vector<std::uint8_t>{});
    EXPECT_EQ(PressesAfter(script, 6), std::vector<std::uint8_t>{KeySpace});
    EXPECT_EQ(PressesAfter(script, 10), std::vector<std::uint8_t>{});
}

// Many overlapping items in no order, drawn from fixed noise: the prepared script delivers
// exactly what scanning every item every frame would.
TEST(KeyScript, DeliversWhatScanningEveryItemWould) {
    std::mt19937 noise(20261222);
    std::vector<ScriptedKeys> items;
    for (int i = 0; i < 500; ++i) {
        const std::uint64_t first = noise() % 2000;
        const std::uint64_t length = noise() % 4 == 0 ? noise() % 300 : 0;
        items.push_back({first, first + length, static_cast<std::uint8_t>(1 + noise() % 0x7F)});
    }
    KeyScript script(items);
    for (std::uint64_t frame = 0; frame < 2400; ++frame) {
        ASSERT_EQ(PressesAfter(script, frame), ScannedPressesAfter(items, frame)) << "after frame " << frame;
    }
}

}  // namespace
}  // namespace vuv
