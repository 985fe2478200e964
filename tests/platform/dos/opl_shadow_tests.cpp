// The DOS build's OPL shadow: the writes it lets through leave the chip exactly as the player
// asked, over the shipped tune; and which writes it holds back.

#include "platform/dos/opl_shadow.hpp"

#include <gtest/gtest.h>

#include "data/music_module.hpp"
#include "music/hsc_player.hpp"
#include "music/opl_chip.hpp"

namespace vuv::dos {
namespace {

constexpr int LastRegister = 0xF5;

// The card behind the shadow, driven as opl2.cpp drives it; a reset writes 01h-F5h to 0.
class ShadowedCard final : public OplChip {
public:
    void WriteRegister(std::uint8_t reg, std::uint8_t value) override {
        asked_[reg] = value;
        ++askedWrites_;
        if (!shadow_.Changes(reg, value)) return;
        Send(reg, value);
    }
    void ResetChip() override {
        for (int reg = 1; reg <= LastRegister; ++reg) {
            asked_[static_cast<std::size_t>(reg)] = 0;
            Send(static_cast<std::uint8_t>(reg), 0);
        }
        shadow_.MarkAllWritten();
    }

    const std::array<std::uint8_t, 256>& Asked() const { return asked_; }
    const std::array<std::uint8_t, 256>& Chip() const { return chip_; }
    unsigned AskedWrites() const { return askedWrites_; }
    unsigned SentWrites() const { return sentWrites_; }

private:
    void Send(std::uint8_t reg, std::uint8_t value) {
        chip_[reg] = value;
        ++sentWrites_;
        shadow_.Note(reg, value);
    }

    OplShadow shadow_;
    std::array<std::uint8_t, 256> asked_{};
    std::array<std::uint8_t, 256> chip_{};
    unsigned askedWrites_ = 0;
    unsigned sentWrites_ = 0;
};

// More than four passes through the tune, which repeats every 4,864 ticks.
TEST(OplShadow, TheChipHoldsWhatThePlayerAskedAfterEveryTickOfTheTune) {
    constexpr int Ticks = 20000;
    HscPlayer player{};
    ShadowedCard card;
    ASSERT_EQ(LoadModule(player, MusicModule, card), ModuleCheck::Accepted);
    ASSERT_EQ(card.Chip(), card.Asked()) << "after the rewind";
    const unsigned sentBefore = card.SentWrites();
    const unsigned askedBefore = card.AskedWrites();
    for (int tick = 1; tick <= Ticks; ++tick) {
        PlayTick(player, card);
        ASSERT_EQ(card.Chip(), card.Asked()) << "tick " << tick;
    }
    // The tune reloads instruments whose registers hold their values already.
    EXPECT_LT(card.SentWrites() - sentBefore, card.AskedWrites() - askedBefore);
}

struct ShadowCase {
    const char* What;
    bool AllWritten;
    std::uint8_t Register;
    std::uint8_t Held;
    std::uint8_t Value;
    bool Sent;
};

TEST(OplShadow, HoldsBackOnlyARewriteOfAKnownValue) {
    const ShadowCase cases[] = {
        {"a new value", true, 0xB0, 0x31, 0x11, true},
        {"the value held", true, 0xB0, 0x31, 0x31, false},
        {"zero, held since the reset", true, 0x43, 0x00, 0x00, false},
        {"the value held, before a reset", false, 0xB0, 0x31, 0x31, true},
        {"timer control, the value held", true, OplShadow::TimerControlRegister, 0x80, 0x80, true},
    };
    for (const ShadowCase& c : cases) {
        OplShadow shadow;
        shadow.Note(c.Register, c.Held);
        if (c.AllWritten) shadow.MarkAllWritten();
        EXPECT_EQ(shadow.Changes(c.Register, c.Value), c.Sent) << c.What;
    }
}

}  // namespace
}  // namespace vuv::dos
