// The embedded data are pinned by checksum beside each other, so a change of the drawing or
// the tune must be meant (and the goldens written again).

#include <gtest/gtest.h>

#include <string_view>

#include "data/font_sheet.hpp"
#include "data/music_module.hpp"
#include "support/golden_expect.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

TEST(Crc32, GivesTheStandardCheckValue) {
    constexpr std::string_view Check = "123456789";
    EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(Check.data()), Check.size()}), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(EmbeddedData, FontAndModuleKeepTheirPinnedChecksums) {
    if (const auto font = PinnedChecksum("font-sheet")) {
        EXPECT_EQ(Hex32(Crc32(FontSheet)), Hex32(*font));
    }
    if (const auto module = PinnedChecksum("music-module")) {
        EXPECT_EQ(Hex32(Crc32(MusicModule)), Hex32(*module));
    }
}

}  // namespace
}  // namespace vuv
