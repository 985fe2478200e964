// The DOS services' waits with their answers scripted (scripted_pc/platform/dos/pc_io.hpp): each
// ends within about a second of the simulated machine's time, answered or not.

#include "platform/dos/answer_waits.hpp"

#include <gtest/gtest.h>

#include "platform/dos/opl2.hpp"
#include "platform/dos/pc_io.hpp"

namespace vuv::dos {
namespace {

class AnswerWaits : public ::testing::Test {
protected:
    void SetUp() override { g_pc = ScriptedPc{}; }
};

TEST_F(AnswerWaits, TheBiosTickIsSeenWithinOneTick) {
    EXPECT_TRUE(BiosTicksAdvance());
    EXPECT_LT(g_pc.Seconds(), 0.056);
}

TEST_F(AnswerWaits, ATickCountThatStandsStillEndsTheWaitAfterASecondOfTheTimersCounter) {
    g_pc.TicksStand = true;
    EXPECT_FALSE(BiosTicksAdvance());
    EXPECT_GE(g_pc.Seconds(), 1.0);
    EXPECT_LT(g_pc.Seconds(), 1.1);
}

TEST_F(AnswerWaits, WithNoTimerAtAllTheWaitEndsAfterItsReads) {
    g_pc.TicksStand = true;
    g_pc.CounterStands = true;
    EXPECT_FALSE(BiosTicksAdvance());
    EXPECT_LT(g_pc.Reads, 4000000U);
}

TEST_F(AnswerWaits, AVgaRetraceComesAndGoesWithinARefresh) {
    g_pc.Nanoseconds = ScriptedPc::RetraceNanoseconds / 2;  // inside a retrace: it ends, and a new one comes
    EXPECT_TRUE(RetraceComesAndGoes());
    EXPECT_LT(g_pc.Seconds(), 0.015);
}

// A second is a second across midnight too, where the BIOS's count starts again from 0.
TEST_F(AnswerWaits, NoRetraceOrOneThatNeverEndsIsGivenUpAfterASecond) {
    for (const std::uint32_t firstTick : {0u, 0x1800B0u - 1}) {
        for (const auto display : {ScriptedPc::Retrace::Never, ScriptedPc::Retrace::Always}) {
            g_pc = ScriptedPc{};
            g_pc.FirstTick = firstTick;
            g_pc.Display = display;
            EXPECT_FALSE(RetraceComesAndGoes());
            EXPECT_GE(g_pc.Seconds(), 0.99) << "from tick " << firstTick;
            EXPECT_LT(g_pc.Seconds(), 1.1) << "from tick " << firstTick;
        }
    }
}

TEST_F(AnswerWaits, TheOplProbeFindsAChipThatAnswersAndGivesUpOnOneThatDoesNot) {
    EXPECT_TRUE(ProbeOpl2());
    EXPECT_LT(g_pc.Seconds(), 0.01);
    for (const auto chip : {ScriptedPc::Opl::Silent, ScriptedPc::Opl::NoCard}) {
        g_pc = ScriptedPc{};
        g_pc.Chip = chip;
        EXPECT_FALSE(ProbeOpl2());
        EXPECT_LT(g_pc.Seconds(), 0.4);  // three tries of at most two ticks
    }
}

}  // namespace
}  // namespace vuv::dos
