// The music-player kit over the own player: probe, start, stop and the tick, in the order the
// platform's hardware sees them.

#include "music/music_kit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/music_module.hpp"

namespace vuv::test {
namespace {

// Records the kit's calls in words; register writes are only counted.
class FakeHardware final : public MusicHardware {
public:
    bool Answers = true;
    std::vector<std::string> Calls;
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

TEST(MusicKit, ProbeAsksTheHardware) {
    for (const bool answers : {true, false}) {
        FakeHardware hardware;
        hardware.Answers = answers;
        HscMusicKit kit(hardware);
        EXPECT_EQ(kit.MusicProbe(), answers);
        EXPECT_EQ(hardware.Calls, std::vector<std::string>{"detect"});
    }
}

TEST(MusicKit, StartRewindsOntoTheModuleBeforeTheTicksRun) {
    FakeHardware hardware;
    HscMusicKit kit(hardware);
    kit.MusicTick();
    EXPECT_EQ(hardware.Writes, 0) << "nothing plays before the start";
    kit.MusicStop();
    EXPECT_TRUE(hardware.Calls.empty()) << "stop does nothing while nothing plays";

    kit.MusicStart(MusicModule);
    EXPECT_EQ(hardware.Calls, (std::vector<std::string>{"reset", "start ticks"}));
    EXPECT_TRUE(kit.Playing());
    const int rewound = hardware.Writes;
    EXPECT_GT(rewound, 0);
    kit.MusicTick();
    EXPECT_GT(hardware.Writes, rewound) << "the first tick plays row 0";
    EXPECT_EQ(kit.Player().Row, 1);
}

TEST(MusicKit, StopEndsTheTicksThenSilencesAndStartAgainPlaysFromTheTop) {
    FakeHardware hardware;
    HscMusicKit kit(hardware);
    kit.MusicStart(MusicModule);
    for (int i = 0; i < 300; ++i) kit.MusicTick();
    kit.MusicStart(MusicModule);  // a start while playing stops first
    EXPECT_EQ(hardware.Calls,
              (std::vector<std::string>{"reset", "start ticks", "stop ticks", "reset", "reset", "start ticks"}));
    EXPECT_EQ(kit.Player().Order, 0);
    EXPECT_EQ(kit.Player().Row, 0);

    hardware.Calls.clear();
    kit.MusicStop();
    kit.MusicStop();
    EXPECT_EQ(hardware.Calls, (std::vector<std::string>{"stop ticks", "reset"}));
    EXPECT_FALSE(kit.Playing());
    const int stopped = hardware.Writes;
    kit.MusicTick();
    EXPECT_EQ(hardware.Writes, stopped) << "a tick after the stop plays nothing";
}

}  // namespace
}  // namespace vuv::test
