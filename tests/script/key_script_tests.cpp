// Scripted key presses: which code reaches the latch after which frame.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "script/scripted_run.hpp"
#include "services/key_latch.hpp"

namespace vuv {
namespace {

// A script over items with its own work room.
struct Script {
    std::vector<ScriptedKey> items;
    std::vector<std::uint32_t> work = std::vector<std::uint32_t>(2 * items.size());
    KeyScript keys{items, work};
};

// The meaning of a script, item by item: the last item whose range holds the frame wins.
std::uint8_t ScannedPressAfter(const std::vector<ScriptedKey>& items, std::uint64_t frame) {
    std::uint8_t code = 0;
    for (const ScriptedKey& k : items) {
        if (k.First <= frame && frame <= k.Last) code = k.Code;
    }
    return code;
}

TEST(KeyScript, TheItemGivenLastWinsEachFrame) {
    constexpr std::uint8_t A = 0x1E;
    Script script{{{2, 2, A}, {1, 3, KeySpace}, {0, 0, KeyEsc}, {5, 4, A}}};
    const std::vector<std::uint8_t> expected = {KeyEsc, KeySpace, KeySpace, KeySpace, 0, 0};
    for (std::uint64_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_EQ(script.keys.PressAfter(frame), expected[frame]) << "after frame " << frame;
    }
}

// A run may skip frames (it asks for the frames it reaches): a range that began unasked
// still delivers, one that ended unasked never does.
TEST(KeyScript, FramesNotAskedForAreSkipped) {
    Script script{{{3, 7, KeySpace}, {2, 4, KeyEsc}, {9, 9, 0x1E}}};
    EXPECT_EQ(script.keys.PressAfter(1), 0);
    EXPECT_EQ(script.keys.PressAfter(6), KeySpace);
    EXPECT_EQ(script.keys.PressAfter(10), 0);
}

// Many overlapping items in no order, drawn from fixed noise: the prepared script delivers
// exactly what scanning every item every frame would.
TEST(KeyScript, DeliversWhatScanningEveryItemWould) {
    std::mt19937 noise(20261222);
    std::vector<ScriptedKey> items;
    for (int i = 0; i < 500; ++i) {
        const std::uint32_t first = noise() % 2000;
        const std::uint32_t length = noise() % 4 == 0 ? noise() % 300 : 0;
        items.push_back({first, first + length, static_cast<std::uint8_t>(1 + noise() % 0x7F)});
    }
    Script script{items};
    for (std::uint64_t frame = 0; frame < 2400; ++frame) {
        ASSERT_EQ(script.keys.PressAfter(frame), ScannedPressAfter(items, frame)) << "after frame " << frame;
    }
}

}  // namespace
}  // namespace vuv
