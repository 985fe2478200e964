// Whole runs of the driver against the committed per-frame screen checksums: any change to
// what a frame shows, or when, fails here with the first frame that differs.

#include <gtest/gtest.h>

#include <string_view>

#include "data/font_sheet.hpp"
#include "data/music_module.hpp"
#include "support/golden_expect.hpp"
#include "support/screen_golden.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

TEST(Crc32, GivesTheStandardCheckValue) {
    constexpr std::string_view Check = "123456789";
    EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(Check.data()), Check.size()}), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(RunGolden, EveryFrameOfTheFixedRunsShowsWhatItShowedBefore) {
    const auto goldens = ReadScreenGoldens();
    ASSERT_EQ(goldens.size(), GoldenRuns.size()) << ScreenGoldenFile.string();
    for (const GoldenRun& run : GoldenRuns) {
        SCOPED_TRACE("run " + run.Name);
        const auto golden = goldens.find(run.Name);
        ASSERT_NE(golden, goldens.end()) << "no run " << run.Name << " in " << ScreenGoldenFile.string();
        const std::vector<std::string> lines = ScreenLines(run);
        const std::size_t common = std::min(lines.size(), golden->second.size());
        std::size_t first = 0;
        while (first < common && lines[first] == golden->second[first]) ++first;
        if (first < common) {
            ADD_FAILURE() << "first differing frame:\n  golden: " << golden->second[first]
                          << "\n  now:    " << lines[first];
        }
        EXPECT_EQ(lines.size(), golden->second.size()) << "frames run";
    }
}

// The embedded data are checked bytes: a change of the drawing or the tune must be meant.
TEST(RunGolden, EmbeddedFontAndModuleKeepTheirChecksums) {
    if (const auto font = PinnedChecksum("font-sheet")) {
        EXPECT_EQ(Hex32(Crc32(FontSheet)), Hex32(*font));
    }
    if (const auto module = PinnedChecksum("music-module")) {
        EXPECT_EQ(Hex32(Crc32(MusicModule)), Hex32(*module));
    }
}

}  // namespace
}  // namespace vuv
