#include "platform/sdl/changed_blocks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vuv {
namespace {

// A 3x map at (10, 20): columns 3 wide, rows alternately 3 and 4 tall, row 2 not shown.
struct TestMap {
    TestMap() {
        for (int x = 0; x <= ScreenWidth; ++x) columns[x] = 3 * x;
        int top = 0;
        for (int y = 0; y <= ScreenHeight; ++y) {
            rows[y] = top;
            if (y != 2) top += 3 + y % 2;
        }
    }
    BlockMap Map() const { return {{10, 20, 3 * ScreenWidth, rows[ScreenHeight]}, columns, rows}; }
    std::array<int, ScreenWidth + 1> columns{};
    std::array<int, ScreenHeight + 1> rows{};
};

TEST(ChangedBlocks, ChangedPixelsBecomeTheirWindowBlocksGroupedByColour) {
    const TestMap map;
    Screen shown{};
    Screen screen{};
    screen[0] = 7;                    // row 0, 3 tall
    screen[ScreenWidth + 319] = 5;    // row 1, 4 tall, the last column
    screen[2 * ScreenWidth + 4] = 5;  // row 2: not shown, so not taken
    screen[3 * ScreenWidth + 8] = 7;  // row 3, after a word that did not change
    screen[63999] = 5;                // the last pixel
    ChangedBlocks blocks;
    ASSERT_TRUE(blocks.Collect(screen, shown, map.Map()));

    EXPECT_EQ(blocks.All().size(), 4u);
    const std::vector<FillBlock> fives(blocks.OfColour(5).begin(), blocks.OfColour(5).end());
    const std::vector<FillBlock> sevens(blocks.OfColour(7).begin(), blocks.OfColour(7).end());
    EXPECT_EQ(fives, (std::vector<FillBlock>{{967, 23, 3, 4}, {967, 713, 3, 4}}));  // 20 + the 198 rows shown above it
    EXPECT_EQ(sevens, (std::vector<FillBlock>{{10, 20, 3, 3}, {34, 27, 3, 4}}));
    EXPECT_TRUE(blocks.OfColour(0).empty());

    // What was taken is now shown; the hidden row's pixel is left for a redraw.
    EXPECT_EQ(shown[0], 7);
    EXPECT_EQ(shown[63999], 5);
    EXPECT_EQ(shown[2 * ScreenWidth + 4], 0);
    ASSERT_TRUE(blocks.Collect(screen, shown, map.Map()));
    EXPECT_TRUE(blocks.All().empty());
    EXPECT_TRUE(blocks.OfColour(5).empty());
}

TEST(ChangedBlocks, MorePixelsThanTheLimitAreNotTakenAtAll) {
    const TestMap map;
    for (const std::size_t changed : {ChangedBlocks::MaxPixels, ChangedBlocks::MaxPixels + 1}) {
        Screen shown{};
        Screen screen{};
        // Every other pixel from row 3 on, so no hidden row holds any.
        for (std::size_t i = 0; i < changed; ++i) screen[3 * ScreenWidth + 2 * i] = 1;
        ChangedBlocks blocks;
        const bool taken = blocks.Collect(screen, shown, map.Map());
        EXPECT_EQ(taken, changed == ChangedBlocks::MaxPixels) << changed;
        EXPECT_EQ(blocks.All().size(), taken ? changed : 0) << changed;
        EXPECT_EQ(shown, taken ? screen : Screen{}) << changed;
    }
}

}  // namespace
}  // namespace vuv
