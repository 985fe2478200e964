#pragma once
// What any video driver's window must show from the software presenter: after any
// sequence of frames it holds exactly the nearest-scaled picture, and every pixel that
// changed lies inside a rectangle that was sent or a block the server filled. A fixture per
// driver says how the window's pixels are read back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/software_presenter.hpp"

namespace vuv::test {

inline constexpr std::uint32_t Black = 0;

// A palette where each index has its own colour, so a wrong source pixel shows.
inline ColourTable DistinctPalette() {
    ColourTable table{};
    for (int i = 0; i < PaletteEntries; ++i) {
        table[3 * i] = static_cast<std::uint8_t>(i % 64);
        table[3 * i + 1] = static_cast<std::uint8_t>(i / 64 * 16 + i % 7);
        table[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    return table;
}

// Fixed noise: the same pictures every run.
inline Screen NoiseScreen(std::uint32_t seed) {
    Screen screen{};
    for (std::uint8_t& pixel : screen) {
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>(seed >> 16);
    }
    return screen;
}

class PresenterChecks : public ::testing::Test {
protected:
    // The driver's own set-up: SDL's video up on it.
    virtual void StartVideo() = 0;
    // The window's pixels as 0xRRGGBB, row after row.
    virtual std::vector<std::uint32_t> WindowPixels() = 0;

    void TearDown() override {
        presenter_.Close();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Open(Size size) {
        StartVideo();
        window_ = SDL_CreateWindow("test", 0, 0, size.Width, size.Height, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        size_ = size;
        std::string error;
        ASSERT_TRUE(presenter_.Open(window_, error)) << error;
        presenter_.SetPalette(DistinctPalette());
    }

    void Show(const Screen& screen) {
        std::string error;
        ASSERT_TRUE(presenter_.Show(screen, error)) << error;
    }

    // What nearest scaling of the screen shows at each window pixel, computed on its own.
    std::vector<std::uint32_t> Expected(const Screen& screen) const {
        const Rect box = Letterbox(size_);
        std::vector<std::uint16_t> column;
        std::vector<std::uint16_t> row;
        FillNearestMap(ScreenWidth, box.Width, column);
        FillNearestMap(ScreenHeight, box.Height, row);
        const ColourTable palette = DistinctPalette();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size_.Width * size_.Height), Black);
        for (int y = 0; y < box.Height; ++y) {
            for (int x = 0; x < box.Width; ++x) {
                const int index = screen[row[y] * ScreenWidth + column[x]];
                pixels[(box.Y + y) * size_.Width + box.X + x] =
                    std::uint32_t{WidenComponent(palette[3 * index])} << 16 |
                    std::uint32_t{WidenComponent(palette[3 * index + 1])} << 8 | WidenComponent(palette[3 * index + 2]);
            }
        }
        return pixels;
    }

    // The window holds exactly the expected picture; where it differs from before, a sent
    // rectangle covers it.
    void ExpectShown(const std::vector<std::uint32_t>& expected, const std::vector<std::uint32_t>& before,
                     const std::string& what) {
        const std::vector<std::uint32_t> shown = WindowPixels();
        ASSERT_EQ(shown.size(), expected.size()) << what;
        int wrong = 0;
        int unsent = 0;
        for (int y = 0; y < size_.Height; ++y) {
            for (int x = 0; x < size_.Width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * size_.Width + x);
                if (shown[at] != expected[at]) ++wrong;
                if (expected[at] != before[at] && !Sent(x, y)) ++unsent;
            }
        }
        EXPECT_EQ(wrong, 0) << what << ": window pixels that differ from the picture";
        EXPECT_EQ(unsent, 0) << what << ": changed pixels outside every rectangle sent";
    }

    // Inside a rectangle sent from the window's pixels, or a block the server filled.
    bool Sent(int x, int y) const {
        for (const Rect& r : presenter_.LastUpdate()) {
            if (x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height) return true;
        }
        for (const FillBlock& b : presenter_.LastFills()) {
            if (x >= b.X && x < b.X + b.Width && y >= b.Y && y < b.Y + b.Height) return true;
        }
        return false;
    }

    void CheckChangedPixelsAtEveryWindowSize() {
        // clang-format off
        const Size sizes[] = {
            {960, 720},   // 3x, the default here
            {320, 240},   // 1x
            {1280, 960},  // 4x
            {1001, 720},  // not a whole multiple, bars left and right
            {700, 800},   // bars above and below
        };
        // clang-format on
        for (const Size size : sizes) {
            const std::string what = std::to_string(size.Width) + "x" + std::to_string(size.Height);
            TearDown();
            Open(size);
            Screen screen = NoiseScreen(1);
            Show(screen);
            std::vector<std::uint32_t> before = Expected(screen);
            ExpectShown(before, std::vector<std::uint32_t>(before.size(), Black), what + " first frame");

            // Single pixels at the edges and at both sides of a compared word, a run across
            // words, a whole row, and the last pixel of the Screen.
            for (const int at : {0, 7, 8, 319, 320, 5 * 320 + 15, 5 * 320 + 16, 100 * 320 + 160, 63999}) {
                screen[static_cast<std::size_t>(at)] ^= 0x5A;
            }
            for (int x = 37; x < 211; ++x) screen[150 * ScreenWidth + x] = static_cast<std::uint8_t>(x);
            for (int x = 0; x < ScreenWidth; ++x) screen[199 * ScreenWidth + x] ^= 1;
            Show(screen);
            std::vector<std::uint32_t> now = Expected(screen);
            ExpectShown(now, before, what + " few changes");
            EXPECT_LT(presenter_.LastUpdate().size(), static_cast<std::size_t>(ScreenHeight)) << what;

            // Nothing changed: nothing is sent.
            Show(screen);
            EXPECT_TRUE(presenter_.LastUpdate().empty()) << what;
            EXPECT_TRUE(presenter_.LastFills().empty()) << what;

            // A wholly new picture.
            before = now;
            screen = NoiseScreen(2);
            Show(screen);
            ExpectShown(Expected(screen), before, what + " new picture");
        }
    }

    void CheckPaletteChangeRedrawsEveryPixel() {
        Open({960, 720});
        const Screen screen = NoiseScreen(3);
        Show(screen);
        ColourTable dark{};  // all black
        presenter_.SetPalette(dark);
        Show(screen);
        const std::vector<std::uint32_t> shown = WindowPixels();
        for (const int y : {0, 359, 719}) {
            for (const int x : {0, 480, 959}) EXPECT_EQ(shown[y * 960 + x], Black) << x << "," << y;
        }
        presenter_.SetPalette(DistinctPalette());
        Show(screen);
        ExpectShown(Expected(screen), std::vector<std::uint32_t>(960 * 720, Black), "palette back");
    }

    SDL_Window* window_ = nullptr;
    Size size_{};
    SoftwarePresenter presenter_;
};

}  // namespace vuv::test
