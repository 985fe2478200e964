// The software presenter on SDL's X11 driver against a private Xvfb, the window's
// pixels read back from the server: through an image shared with the server, and through
// SDL's window surface on a server without shared memory.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/presenter_checks.hpp"
#include "support/private_xvfb.hpp"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
// clang-format off
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace vuv::test {
namespace {

constexpr std::uint32_t RgbMask = 0xFFFFFFu;  // the server's 24-bit visual: 0xRRGGBB

class PresenterOnX11 : public PresenterChecks {
protected:
    void StartVideo() override {
        ASSERT_FALSE(Server().Name().empty()) << "Xvfb did not start";
        ASSERT_EQ(setenv("DISPLAY", Server().Name().c_str(), 1), 0);
        ASSERT_EQ(setenv("SDL_VIDEODRIVER", "x11", 1), 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    std::vector<std::uint32_t> WindowPixels() override {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        std::vector<std::uint32_t> pixels;
        if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE) return pixels;
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(size_.Width),
                                  static_cast<unsigned>(size_.Height), AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        for (int y = 0; y < size_.Height; ++y) {
            for (int x = 0; x < size_.Width; ++x) pixels.push_back(XGetPixel(image, x, y) & RgbMask);
        }
        XDestroyImage(image);
        return pixels;
    }

    virtual test::PrivateXvfb& Server() = 0;
};

class PresenterOnSharedMemory : public PresenterOnX11 {
protected:
    test::PrivateXvfb& Server() override { return server_; }
    test::PrivateXvfb server_;
};

class PresenterWithoutSharedMemory : public PresenterOnX11 {
protected:
    test::PrivateXvfb& Server() override { return server_; }
    test::PrivateXvfb server_{"-extension", "MIT-SHM"};
};

TEST_F(PresenterOnSharedMemory, ChangedPixelsAreShownAndSentAtEveryWindowSize) {
    CheckChangedPixelsAtEveryWindowSize();
    EXPECT_TRUE(presenter_.SharesImageWithServer());
}

TEST_F(PresenterOnSharedMemory, APaletteChangeRedrawsEveryPixel) { CheckPaletteChangeRedrawsEveryPixel(); }

// A few changed pixels are filled in by the server, leaving the image behind the window; a
// frame of many changes after them must still show what the fills drew.
TEST_F(PresenterOnSharedMemory, FewChangesAreFilledByTheServerAndManyGoThroughTheImage) {
    Open({960, 720});
    Screen screen = NoiseScreen(6);
    Show(screen);
    std::vector<std::uint32_t> before = Expected(screen);

    for (const int x : {3, 100, 101, 250}) screen[40 * ScreenWidth + x] ^= 0x33;
    Show(screen);
    EXPECT_EQ(presenter_.LastFills().size(), 4u);
    EXPECT_TRUE(presenter_.LastUpdate().empty());
    std::vector<std::uint32_t> now = Expected(screen);
    ExpectShown(now, before, "four pixels");

    // Every other pixel of rows 30 to 59, row 40's filled ones left as they are.
    for (int y = 30; y < 60; ++y) {
        for (int x = y % 2; x < ScreenWidth; x += 2) screen[y * ScreenWidth + x] ^= 0x0F;
    }
    Show(screen);
    EXPECT_TRUE(presenter_.LastFills().empty());
    EXPECT_FALSE(presenter_.LastUpdate().empty());
    before = now;
    now = Expected(screen);
    ExpectShown(now, before, "many pixels");

    screen[40 * ScreenWidth + 100] ^= 0x33;
    Show(screen);
    ExpectShown(Expected(screen), now, "one pixel after them");
}

TEST_F(PresenterOnSharedMemory, AResizedWindowGetsAnImageOfItsNewSize) {
    Open({960, 720});
    Show(NoiseScreen(4));
    SDL_SetWindowSize(window_, 700, 800);
    size_ = {700, 800};
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    presenter_.Invalidate();
    const Screen screen = NoiseScreen(5);
    Show(screen);
    ExpectShown(Expected(screen), std::vector<std::uint32_t>(700 * 800, Black), "after the resize");
    EXPECT_TRUE(presenter_.SharesImageWithServer());
}

TEST_F(PresenterWithoutSharedMemory, ChangedPixelsAreShownThroughSdlsSurface) {
    CheckChangedPixelsAtEveryWindowSize();
    EXPECT_FALSE(presenter_.SharesImageWithServer());
}

}  // namespace
}  // namespace vuv::test
