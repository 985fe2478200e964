// Whole runs of the driver against the committed per-frame screen checksums: any change to
// what a frame shows, or when, fails here with the first frame that differs, shown as pictures.

#include <gtest/gtest.h>

#include "support/frame_pictures.hpp"
#include "support/screen_golden.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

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
            const std::string& pinned = golden->second[first];
            ADD_FAILURE() << "first differing frame:\n  golden: " << pinned << "\n  now:    " << lines[first]
                          << WriteFramePictures(run.Name + "-frame" + std::to_string(first),
                                                ExpectedScreen(run.Name, first, LineChecksum(pinned)),
                                                ScreenAfter(run, first));
        }
        EXPECT_EQ(lines.size(), golden->second.size()) << "frames run";
    }
}

// The screens a failure shows are the ones the checksums pin: a golden file written again
// without its screens (or merged from another change) fails here, not only when it is needed.
TEST(RunGolden, TheStoredScreensAreTheFramesTheChecksumsPin) {
    const auto goldens = ReadScreenGoldens();
    for (const GoldenRun& run : GoldenRuns) {
        SCOPED_TRACE("run " + run.Name);
        const auto golden = goldens.find(run.Name);
        ASSERT_NE(golden, goldens.end()) << "no run " << run.Name << " in " << ScreenGoldenFile.string();
        StoredScreens stored(StoredScreensFile(run.Name));
        ScreenFrame screen{};
        std::size_t frames = 0;
        while (stored.Next(screen)) {
            ASSERT_LT(frames, golden->second.size()) << StoredScreensFile(run.Name).string() << " holds more frames";
            ASSERT_EQ(Hex32(Crc32(screen)), LineChecksum(golden->second[frames]))
                << "frame " << frames << " of " << StoredScreensFile(run.Name).string()
                << " (cmake --build build/release --target update-golden writes both)";
            ++frames;
        }
        EXPECT_EQ(frames, golden->second.size()) << "frames in " << StoredScreensFile(run.Name).string();
    }
}

}  // namespace
}  // namespace vuv
