// The music-player kit over the own player: probe, start, stop and the tick, in the order the
// platform's hardware sees them.

#include "music/music_kit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/music_module.hpp"

namespace vuv::test {
namespace {

// Records the playback's calls in words; register writes are only counted.
class FakeHardware final : public MusicHardware {
public:
    bool Answers = true;
    std::vector<std::string> Calls;
    // A running total for the life of the fake, so the tests save it and compare later counts with
    // the saved one.
    int Writes = 0;

    void WriteRegister(std::uint8_t, std::uint8_t) override { ++Writes; }
    void ResetChip() override { Calls.push_back("reset"); }
    bool DetectChip() override {
        Calls.push_back("detect");
        return Answers;
    }
    void StartTicks() override { Calls.push_back("start ticks"); }
    void StopTicks() override { Calls.push_back("stop ticks"); }
};

TEST(HscPlayback, ProbeAsksTheHardware) {
    // Each answer gets fresh hardware, so the list holds this probe's single call and shows that
    // probing neither resets the chip nor starts the ticks.
    for (const bool answers : {true, false}) {
        FakeHardware hardware;
        hardware.Answers = answers;
        HscPlayback playback(hardware);
        EXPECT_EQ(playback.MusicProbe(), answers);
        EXPECT_EQ(hardware.Calls, std::vector<std::string>{"detect"});
    }
}

TEST(HscPlayback, StartRewindsOntoTheModuleBeforeTheTicksRun) {
    FakeHardware hardware;
    HscPlayback playback(hardware);
    playback.MusicTick();
    EXPECT_EQ(hardware.Writes, 0) << "nothing plays before the start";
    playback.MusicStop();
    EXPECT_TRUE(hardware.Calls.empty()) << "stop does nothing while nothing plays";

    playback.MusicStart(MusicModule);
    EXPECT_EQ(hardware.Calls, (std::vector<std::string>{"reset", "start ticks"}));
    EXPECT_TRUE(playback.Playing());
    // The rewind writes registers itself; saving the count here lets the writes of the first tick
    // be told apart.
    const int rewound = hardware.Writes;
    EXPECT_GT(rewound, 0);
    playback.MusicTick();
    EXPECT_GT(hardware.Writes, rewound) << "the first tick plays row 0";
    // Row already names the row to play next: 0 after the start, 1 once row 0 has played.
    EXPECT_EQ(playback.Player().Row, 1);
}

TEST(HscPlayback, StopEndsTheTicksThenSilencesAndStartAgainPlaysFromTheTop) {
    FakeHardware hardware;
    HscPlayback playback(hardware);
    playback.MusicStart(MusicModule);
    for (int i = 0; i < 300; ++i) playback.MusicTick();
    playback.MusicStart(MusicModule);  // a start while playing stops first
    // The first start gives "reset", "start ticks"; the second gives the stop's "stop ticks",
    // "reset", then its own "reset", "start ticks". Hence two resets in a row.
    EXPECT_EQ(hardware.Calls,
              (std::vector<std::string>{"reset", "start ticks", "stop ticks", "reset", "reset", "start ticks"}));
    // No tick has run since the second start, so the position is the one the rewind left.
    EXPECT_EQ(playback.Player().Order, 0);
    EXPECT_EQ(playback.Player().Row, 0);

    hardware.Calls.clear();
    playback.MusicStop();
    playback.MusicStop();
    // The ticks must end before the reset, or a late tick could sound notes on the silenced chip.
    // The second stop adds no calls.
    EXPECT_EQ(hardware.Calls, (std::vector<std::string>{"stop ticks", "reset"}));
    EXPECT_FALSE(playback.Playing());
    const int stopped = hardware.Writes;
    playback.MusicTick();
    EXPECT_EQ(hardware.Writes, stopped) << "a tick after the stop plays nothing";
}

}  // namespace
}  // namespace vuv::test
