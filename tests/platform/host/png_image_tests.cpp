// The PNG writer's failures come back as one line for the caller; libpng itself prints nothing.

#include "platform/host/png_image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "data/intro_palette.hpp"

namespace vuv {
namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

TEST(PngImage, FailuresAreOneLineAndLibpngPrintsNothing) {
    const std::array<std::uint8_t, 4 * 3> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        const char* What;
        const char* Device;
        IndexedImage Image;
        std::string Error;
    } cases[] = {
        // libpng on its own warns about the width, then fails: two lines on stderr.
        {"zero width", "/dev/null", {pixels, 0, 3}, "Invalid IHDR data"},
        {"full device", "/dev/full", {pixels, 4, 3}, "No space left on device"},
    };
    for (const auto& c : cases) {
        const File out(std::fopen(c.Device, "wb"));
        ASSERT_NE(out, nullptr);
        std::setvbuf(out.get(), nullptr, _IONBF, 0);  // the first write reaches the device
        std::string error;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WritePng(out.get(), c.Image, IntroPalette, 2, error)) << c.What;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.What;
        EXPECT_EQ(error, c.Error) << c.What;
    }
}

}  // namespace
}  // namespace vuv
