/*
 * Checks the window geometry: the default size for a desktop, the 4:3 picture area inside an
 * output, and the table that gives the source pixel for each output pixel. Expected values are
 * written out or follow from whole-number ratios, so rounding is pinned down exactly.
 */
#include "platform/sdl/window_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vuv {
namespace {

TEST(WindowLayout, DefaultIsTheLargestWholeMultipleThatFitsWithMargin) {
    // On 1366 x 768 a 3x window (960 x 720) would fit, but the 48 rows left are too thin a margin,
    // so 2x is expected; the 120 rows that 4x leaves on 1920 x 1080 are enough.
    const struct {
        Size Desktop;
        Size Window;
    } cases[] = {
        // clang-format off
        {{1280, 1024}, {960, 720}},    // 4x (1280 x 960) would fill the height
        {{1920, 1080}, {1280, 960}},
        {{1920, 1200}, {1280, 960}},
        {{2560, 1440}, {1600, 1200}},
        {{3840, 2160}, {2560, 1920}},
        {{1366, 768}, {640, 480}},
        {{800, 600}, {640, 480}},
        {{3440, 1440}, {1600, 1200}},  // ultra-wide: the height decides
        {{640, 480}, {320, 240}},
        {{300, 200}, {320, 240}},  // smaller than 1x: still 1x
        // clang-format on
    };
    for (const auto& [desktop, window] : cases) {
        EXPECT_EQ(DefaultWindowSize(desktop), window) << desktop.Width << "x" << desktop.Height;
    }
}

TEST(WindowLayout, LetterboxIsTheLargestCentred4To3Rectangle) {
    // At 1001 x 720 the spare width is 41, halved and rounded down to 20 on the left, which leaves
    // 21 on the right. An empty output must give an empty box.
    const struct {
        Size Output;
        Rect Box;
    } cases[] = {
        // clang-format off
        {{960, 720}, {0, 0, 960, 720}},
        {{1920, 1080}, {240, 0, 1440, 1080}},  // pillarbox
        {{1000, 1000}, {0, 125, 1000, 750}},   // letterbox
        {{1001, 720}, {20, 0, 960, 720}},      // odd spare pixel goes right
        {{320, 241}, {0, 0, 320, 240}},
        {{0, 0}, {0, 0, 0, 0}},
        // clang-format on
    };
    for (const auto& [output, box] : cases) {
        EXPECT_EQ(Letterbox(output), box) << output.Width << "x" << output.Height;
    }
}

TEST(WindowLayout, NearestMapShowsEveryRowAndKeepsTheirOrder) {
    // 200 rows to 720: 3.6 pixels each, so every row is 3 or 4 pixels tall.
    std::vector<std::uint16_t> map;
    FillNearestMap(200, 720, map);
    ASSERT_EQ(map.size(), 720u);
    std::vector<int> heights(200, 0);
    for (std::size_t i = 0; i < map.size(); ++i) {
        // Stops the test before a bad entry could index past the 200 counters below.
        ASSERT_LT(map[i], 200);
        if (i > 0) {
            ASSERT_LE(map[i - 1], map[i]);
        }
        ++heights[map[i]];
    }
    for (int row = 0; row < 200; ++row) {
        // A height of at least 3 also proves that no row is skipped. The 720 pixels split into 120
        // rows of 4 and 80 of 3.
        EXPECT_TRUE(heights[row] == 3 || heights[row] == 4) << "row " << row << ": " << heights[row];
    }
}

TEST(WindowLayout, NearestMapAtAWholeMultipleRepeatsEachPixelEvenly) {
    std::vector<std::uint16_t> map;
    FillNearestMap(320, 960, map);
    for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i], i / 3) << i;
    // The vector is reused, so a zero length must also drop the entries of the earlier call.
    FillNearestMap(320, 0, map);
    EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace vuv
