// The palette through libswscale: limited-range BT.709, as the streams are tagged.

#include "platform/video/yuv_palette.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vuv {
namespace {

TEST(YuvPalette, ColoursLandWhereBt709LimitedRangePutsThem) {
    struct Case {
        std::uint8_t R, G, B;  // 6-bit, as the palette holds them
    };
    const Case cases[] = {{0, 0, 0}, {63, 63, 63}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {32, 16, 48}, {10, 50, 20}};
    ColourTable palette{};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        palette[3 * i] = cases[i].R;
        palette[3 * i + 1] = cases[i].G;
        palette[3 * i + 2] = cases[i].B;
    }
    const std::optional<YuvPalette> yuv = ConvertPalette(palette);
    ASSERT_TRUE(yuv.has_value());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double r = WidenComponent(cases[i].R) / 255.0;
        const double g = WidenComponent(cases[i].G) / 255.0;
        const double b = WidenComponent(cases[i].B) / 255.0;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        // The textbook formula; libswscale computes in fixed point, so within one step.
        EXPECT_NEAR(yuv->Y[i], 16 + 219 * y, 1.0) << i;
        EXPECT_NEAR(yuv->U[i], 128 + 224 * (b - y) / 1.8556, 1.0) << i;
        EXPECT_NEAR(yuv->V[i], 128 + 224 * (r - y) / 1.5748, 1.0) << i;
    }
    // Black and white exactly at the range's ends.
    EXPECT_EQ(yuv->Y[0], 16);
    EXPECT_EQ(yuv->Y[1], 235);
    EXPECT_EQ(yuv->U[1], 128);
    EXPECT_EQ(yuv->V[0], 128);
}

}  // namespace
}  // namespace vuv
