// The recorder's progress line: its wording, when it shows, and that it leaves a clean line.

#include "app/record_progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vuv {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Checks the progress text as a plain function of frames and time, then drives ProgressLine with a
// clock moved by hand and a string stream in place of the terminal, so no test waits. The time
// left is elapsed x (total - done) / done, cut to whole seconds: 250 of 1000 after 61 s gives 183
// s, or 3:03. At frame 0 there is no rate yet, so that part is missing.
TEST(RecordProgress, SaysFramesShareElapsedAndLeft) {
    const struct {
        std::uint64_t done, total;
        ProgressClock::duration elapsed;
        std::string line;
    } cases[] = {
        {0, 500, seconds(0), "frame 0 of 500 (0 %), 0:00 elapsed"},
        {100, 500, seconds(10), "frame 100 of 500 (20 %), 0:10 elapsed, 0:40 left"},
        {1, 3, milliseconds(999), "frame 1 of 3 (33 %), 0:00 elapsed, 0:01 left"},
        {250, 1000, seconds(61), "frame 250 of 1000 (25 %), 1:01 elapsed, 3:03 left"},
        {10, 100, seconds(3725), "frame 10 of 100 (10 %), 1:02:05 elapsed, 9:18:45 left"},
        {7, 7, seconds(5), "frame 7 of 7 (100 %), 0:05 elapsed, 0:00 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatProgress(c.done, c.total, c.elapsed), c.line);
}

class ProgressLineTest : public ::testing::Test {
protected:
    // The clock handed out reads this member through this, so moving it also moves time for a line
    // already built.
    ProgressClock::time_point now{};
    std::ostringstream out;
    std::function<ProgressClock::time_point()> Clock() {
        return [this] { return now; };
    }
};

TEST_F(ProgressLineTest, ShowsOnlyOnceTheRunIsLongEnoughAndRedrawsAFewTimesASecond) {
    const std::string first = "vuvadeva-record: frame 1 of 10000 (0 %), 0:00 elapsed, 1:23:19 left";
    const std::string second = "vuvadeva-record: frame 9 of 10000 (0 %), 0:00 elapsed, 13:52 left";
    ASSERT_LT(second.size(), first.size());
    // The line takes its start from the clock: it first shows at 500 ms and redraws 250 ms after
    // that.
    ProgressLine line(10000, &out, Clock());
    now += milliseconds(499);
    line.Update(1);
    EXPECT_EQ(out.str(), "");  // too soon to notice

    now += milliseconds(1);
    line.Update(1);
    EXPECT_EQ(out.str(), "\r" + first);
    out.str("");
    now += milliseconds(249);
    line.Update(5);
    EXPECT_EQ(out.str(), "");  // not yet due again
    now += milliseconds(1);
    line.Update(9);
    // The shorter line is padded over what is left of the longer one.
    EXPECT_EQ(out.str(), "\r" + second + std::string(first.size() - second.size(), ' '));

    out.str("");
    line.Finish();
    // Blanking the second line's width is enough, since its padding already cleared the rest.
    EXPECT_EQ(out.str(), "\r" + std::string(second.size(), ' ') + "\r");
}

TEST_F(ProgressLineTest, AShortRunOrNoTerminalPrintsNothing) {
    ProgressLine quick(100, &out, Clock());
    // The clock stands still, so the 500 ms are never reached.
    for (std::uint64_t frame = 1; frame <= 100; ++frame) quick.Update(frame);
    quick.Finish();
    EXPECT_EQ(out.str(), "");

    // A null stream keeps the line silent however long the run takes.
    ProgressLine silent(100, nullptr, Clock());
    now += seconds(10);
    silent.Update(50);
    silent.Finish();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vuv
