/*
 * Checks how changed bands, added from top to bottom, are gathered into few rectangles to send.
 * Joining sends unchanged pixels too, while a separate rectangle costs a request, counted as
 * RequestCostPixels pixels; the cases sit on both sides of that balance.
 */
#include "platform/sdl/update_rects.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vuv {
namespace {

// Bottom and Right are exclusive: {3, 6, 30, 90} becomes a rectangle at (30, 3), 60 wide and 3
// tall.
struct Band {
    int Top, Bottom, Left, Right;
};

std::vector<Rect> Collect(const std::vector<Band>& bands) {
    UpdateRects rects;
    rects.Clear();
    for (const Band& band : bands) rects.Add(band.Top, band.Bottom, band.Left, band.Right);
    // Copies the rectangles out, because rects ends with this function.
    return {rects.Rects().begin(), rects.Rects().end()};
}

static_assert(RequestCostPixels == 4096, "the cases below are drawn for this cost");

TEST(UpdateRects, BandsJoinTheRectangleAboveOnlyWhileThatCostsLessThanARequest) {
    // At a left edge of 513 the union is 8 x 613 = 4,904 pixels, over 4,896, so the bands stay
    // apart; at 512 it is exactly 4,896, and a tie joins. Bands with a gap stay apart even where
    // the union would be cheaper.
    const struct {
        const char* Case;
        std::vector<Band> Bands;
        std::vector<Rect> Expected;
    } cases[] = {
        {"one band", {{3, 6, 30, 90}}, {{30, 3, 60, 3}}},
        {"the same span below", {{0, 3, 0, 960}, {3, 7, 0, 960}}, {{0, 0, 960, 7}}},
        {"a narrow band under a wide one", {{0, 3, 0, 960}, {3, 6, 0, 24}}, {{0, 0, 960, 6}}},
        {"narrow bands far apart across", {{0, 4, 0, 24}, {4, 8, 936, 960}}, {{0, 0, 24, 4}, {936, 4, 24, 4}}},
        {"a gap between the bands", {{0, 3, 0, 960}, {4, 7, 0, 960}}, {{0, 0, 960, 3}, {0, 4, 960, 3}}},
        {"a joined rectangle grows on", {{0, 3, 300, 330}, {3, 6, 330, 360}, {6, 9, 290, 300}}, {{290, 0, 70, 9}}},
        // Two 100-wide bands of 4 rows: 800 pixels apart plus a request (4,896 in all) against
        // 8 rows of the union, 613 or 612 wide.
        {"just over the cost", {{0, 4, 0, 100}, {4, 8, 513, 613}}, {{0, 0, 100, 4}, {513, 4, 100, 4}}},
        {"just within the cost", {{0, 4, 0, 100}, {4, 8, 512, 612}}, {{0, 0, 612, 8}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Collect(c.Bands), c.Expected) << c.Case;
}

TEST(UpdateRects, ClearStartsAfreshAndEveryScreenRowFits) {
    UpdateRects rects;
    rects.Add(0, 3, 0, 10);
    rects.Clear();
    EXPECT_TRUE(rects.Rects().empty());
    // The worst case: every Screen row a band of its own (alternating far apart).
    for (int row = 0; row < ScreenHeight; ++row) {
        // A union of two neighbours would be 903 x 6 = 5,418 pixels against 18 + 4,096 apart, so
        // no two rows join.
        const int left = row % 2 == 0 ? 0 : 900;
        rects.Add(3 * row, 3 * row + 3, left, left + 3);
    }
    EXPECT_EQ(rects.Rects().size(), static_cast<std::size_t>(ScreenHeight));
}

}  // namespace
}  // namespace vuv
