// The software presenter on SDL's dummy video driver, whose window surface is plain
// memory.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/presenter_checks.hpp"

namespace vuv::test {
namespace {

// Runs the shared presenter checks with two hooks filled in: one starts SDL video on the dummy
// driver, the other returns the window's pixels row by row from the top, cut to their low 24 bits.
class PresenterOnDummyVideo : public PresenterChecks {
protected:
    void StartVideo() override {
        // SDL reads this variable as video starts, so it must be set first; the 1 overwrites an
        // inherited value.
        ASSERT_EQ(setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    std::vector<std::uint32_t> WindowPixels() override {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < surface->h; ++y) {
            // The pitch counts bytes and may include padding, so step in bytes before reading
            // 32-bit pixels.
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x)
                pixels.push_back(reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu);
        }
        return pixels;
    }
};

TEST_F(PresenterOnDummyVideo, ChangedPixelsAreShownAndSentAtEveryWindowSize) { CheckChangedPixelsAtEveryWindowSize(); }

TEST_F(PresenterOnDummyVideo, APaletteChangeRedrawsEveryPixel) { CheckPaletteChangeRedrawsEveryPixel(); }

}  // namespace
}  // namespace vuv::test
