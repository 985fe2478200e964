// The screen painted into video frames by nearest pixel: which screen pixel each frame pixel
// shows, the chroma means, and the packed RGB order.

#include "platform/video/scaled_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vuv {
namespace {

// How many frame pixels each source pixel covers along one side.
std::vector<int> Coverage(int destination, int source) {
    std::vector<int> count(static_cast<std::size_t>(source));
    for (int d = 0; d < destination; ++d) ++count[static_cast<std::size_t>(NearestSource(d, destination, source))];
    return count;
}

TEST(ScaledPicture, EverySourcePixelShowsAndSizesDifferByAtMostOne) {
    const struct {
        int destination;
        int source;
        int smallest;
        int largest;
    } cases[] = {
        {1600, 320, 5, 5}, {1200, 200, 6, 6}, {3200, 320, 10, 10}, {640, 320, 2, 2},
        {480, 200, 2, 3},  {800, 320, 2, 3},  {240, 200, 1, 2},    {5120, 320, 16, 16},
    };
    for (const auto& c : cases) {
        const std::vector<int> count = Coverage(c.destination, c.source);
        EXPECT_EQ(*std::min_element(count.begin(), count.end()), c.smallest) << c.destination;
        EXPECT_EQ(*std::max_element(count.begin(), count.end()), c.largest) << c.destination;
        // The frame's first and last pixels show the screen's first and last.
        EXPECT_EQ(NearestSource(0, c.destination, c.source), 0);
        EXPECT_EQ(NearestSource(c.destination - 1, c.destination, c.source), c.source - 1);
    }
}

// A palette whose Y, U and V are the index itself, so the planes show which pixels were used.
YuvPalette IdentityYuv() {
    YuvPalette p;
    for (int i = 0; i < PaletteEntries; ++i) p.Y[i] = p.U[i] = p.V[i] = static_cast<std::uint8_t>(i);
    return p;
}

struct Planes {
    explicit Planes(VideoSize s)
        : size(s),
          y(static_cast<std::size_t>(s.Width * s.Height)),
          u(static_cast<std::size_t>(s.Width * s.Height / 4)),
          v(u.size()) {}
    VideoSize size;
    std::vector<std::uint8_t> y, u, v;
    std::uint8_t Y(int x, int row) const { return y[static_cast<std::size_t>(row * size.Width + x)]; }
    std::uint8_t U(int x, int row) const { return u[static_cast<std::size_t>(row * size.Width / 2 + x)]; }
};

TEST(ScaledPicture, LumaRepeatsEachPixelAndChromaIsTheMeanOfTheFourItCovers) {
    // Columns alternate 0 and 100 in even rows, 20 and 200 in odd rows.
    Screen screen{};
    for (int r = 0; r < ScreenHeight; ++r) {
        for (int c = 0; c < ScreenWidth; ++c) {
            screen[static_cast<std::size_t>(r * ScreenWidth + c)] =
                static_cast<std::uint8_t>(r % 2 == 0 ? (c % 2 == 0 ? 0 : 100) : (c % 2 == 0 ? 20 : 200));
        }
    }
    const YuvPalette palette = IdentityYuv();

    Planes big({1600, 1200});
    ScaledPicture({1600, 1200})
        .PaintYuv420(screen, palette, {big.y.data(), 1600}, {big.u.data(), 800}, {big.v.data(), 800});
    for (int x = 0; x < 1600; ++x) {
        EXPECT_EQ(big.Y(x, 0), (x / 5) % 2 == 0 ? 0 : 100) << x;
        EXPECT_EQ(big.Y(x, 6), (x / 5) % 2 == 0 ? 20 : 200) << x;
    }
    EXPECT_EQ(big.y, [&] {
        std::vector<std::uint8_t> expected(big.y.size());
        for (int r = 0; r < 1200; ++r) {
            for (int x = 0; x < 1600; ++x) expected[r * 1600 + x] = screen[(r / 6) * ScreenWidth + x / 5];
        }
        return expected;
    }());
    // Chroma column 2 covers frame columns 4 and 5: screen columns 0 and 1, half each.
    EXPECT_EQ(big.U(0, 0), 0);
    EXPECT_EQ(big.U(2, 0), 50);
    EXPECT_EQ(big.U(2, 3), 110);  // rows 6 and 7: the odd screen row
    EXPECT_EQ(big.u, big.v);

    // At 640x480 some chroma rows straddle two screen rows: frame rows 4 and 5 show screen rows 1 and 2.
    Planes small({640, 480});
    ScaledPicture({640, 480})
        .PaintYuv420(screen, palette, {small.y.data(), 640}, {small.u.data(), 320}, {small.v.data(), 320});
    EXPECT_EQ(small.Y(0, 4), 20);
    EXPECT_EQ(small.Y(0, 5), 0);
    EXPECT_EQ(small.U(0, 2), 10);   // (20 + 20 + 0 + 0) / 4
    EXPECT_EQ(small.U(1, 2), 150);  // (200 + 200 + 100 + 100) / 4
}

TEST(ScaledPicture, MeansRoundToNearest) {
    Screen screen{};
    for (int r = 0; r < ScreenHeight; ++r) screen[static_cast<std::size_t>(r * ScreenWidth + 1)] = 3;
    Planes f({1600, 1200});
    ScaledPicture({1600, 1200})
        .PaintYuv420(screen, IdentityYuv(), {f.y.data(), 1600}, {f.u.data(), 800}, {f.v.data(), 800});
    // Chroma column 2: screen columns 0 and 1, values 0 and 3: 1.5 rounds up to 2.
    EXPECT_EQ(f.U(2, 0), 2);
}

TEST(ScaledPicture, PackedRgbIsBlueGreenRedAndAnEmptyByteWidenedLikeThePng) {
    ColourTable palette{};
    palette[3 * 7 + 0] = 63;  // red
    palette[3 * 7 + 1] = 32;  // green
    palette[3 * 7 + 2] = 1;   // blue
    Screen screen{};
    screen[ScreenWidth + 2] = 7;     // row 1, column 2
    const VideoSize size{960, 720};  // 3 wide, 3.6 tall
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(size.Width * size.Height * 4), 0xEE);
    ScaledPicture(size).PaintBgr0(screen, palette, {frame.data(), size.Width * 4});

    std::map<std::vector<std::uint8_t>, int> colours;
    for (int r = 0; r < size.Height; ++r) {
        for (int x = 0; x < size.Width; ++x) {
            const std::uint8_t* p = &frame[static_cast<std::size_t>((r * size.Width + x) * 4)];
            const bool inside =
                NearestSource(x, size.Width, ScreenWidth) == 2 && NearestSource(r, size.Height, ScreenHeight) == 1;
            const std::vector<std::uint8_t> expected =
                inside ? std::vector<std::uint8_t>{WidenComponent(1), WidenComponent(32), 255, 0}
                       : std::vector<std::uint8_t>{0, 0, 0, 0};
            ASSERT_EQ(std::vector<std::uint8_t>(p, p + 4), expected) << x << "," << r;
        }
    }
}

}  // namespace
}  // namespace vuv
