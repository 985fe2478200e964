// Whole runs of the driver against the committed per-frame screen checksums: any change to
// what a frame shows, or when, fails here with the first frame that differs.

#include <gtest/gtest.h>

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
            ADD_FAILURE() << "first differing frame:\n  golden: " << golden->second[first]
                          << "\n  now:    " << lines[first];
        }
        EXPECT_EQ(lines.size(), golden->second.size()) << "frames run";
    }
}

}  // namespace
}  // namespace vuv
