// The own HSC player on its own: loading, the rewind, notes, effects, timing, the order list,
// and what it does where AdPlug's player leaves the module or its set memory.

#include "music/hsc_player.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/chip_log.hpp"
#include "support/hsc_fixture.hpp"

namespace vuv::test {
namespace {

constexpr std::uint8_t KeyOn = 0x20;

struct PlayerRun {
    HscPlayer Player{};
    ChipLog Chip;
    std::vector<bool> Answers;  // PlayTick's, from tick 1
};

void Play(PlayerRun& run, std::uint32_t ticks) {
    for (std::uint32_t tick = static_cast<std::uint32_t>(run.Answers.size()) + 1; ticks > 0; --ticks, ++tick) {
        run.Chip.SetTick(tick);
        run.Answers.push_back(PlayTick(run.Player, run.Chip));
    }
}

// Loads the module (tick 0) and plays ticks 1 to ticks.
void Start(PlayerRun& run, std::span<const std::uint8_t> module, std::uint32_t ticks) {
    ASSERT_EQ(LoadModule(run.Player, module, run.Chip), ModuleCheck::Accepted);
    Play(run, ticks);
}

struct Note {
    std::uint32_t Tick;
    unsigned FNumber, Block;
    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << "{tick " << n.Tick << ", F " << n.FNumber << ", block " << n.Block << "}";
}

// Notes keyed on a channel: an F-number write straight followed by key-on.
std::vector<Note> KeyOns(const ChipLog& chip, unsigned channel) {
    std::vector<Note> notes;
    const std::vector<ChipEvent>& events = chip.Events();
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        const ChipEvent& low = events[i];
        const ChipEvent& high = events[i + 1];
        if (!low.Reset && low.Register == 0xA0 + channel && high.Register == 0xB0 + channel && (high.Value & KeyOn)) {
            notes.push_back({low.Tick, low.Value | (high.Value & 3u) << 8, (high.Value >> 2) & 7u});
        }
    }
    return notes;
}

std::vector<std::uint8_t> ValuesOfTick(const ChipLog& chip, std::uint8_t reg, std::uint32_t tick) {
    std::vector<std::uint8_t> values;
    for (const ChipEvent& e : chip.WritesTo(reg)) {
        if (e.Tick == tick) values.push_back(e.Value);
    }
    return values;
}

TEST(HscPlayerLoad, ChecksOnlyTheSizeAndCountsWholePatterns) {
    struct Case {
        const char* Module;
        ModuleCheck Check;
        unsigned Patterns;
    };
    const Case cases[] = {
        {"too-short", ModuleCheck::TooShort, 0},       {"smallest", ModuleCheck::Accepted, 1},
        {"partial-pattern", ModuleCheck::Accepted, 2}, {"largest", ModuleCheck::Accepted, 50},
        {"too-long", ModuleCheck::TooLong, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Module);
        HscPlayer player{};
        player.Row = 7;  // a refused module must leave the player as it was
        ChipLog chip;
        EXPECT_EQ(LoadModule(player, HscFixture(c.Module), chip), c.Check);
        if (c.Check == ModuleCheck::Accepted) {
            EXPECT_EQ(player.StoredPatterns, c.Patterns);
            EXPECT_EQ(player.Row, 0);
        } else {
            EXPECT_EQ(player.Row, 7);
            EXPECT_TRUE(chip.Events().empty());
        }
    }
    EXPECT_EQ(CheckModule(std::span<const std::uint8_t>()), ModuleCheck::TooShort);
}

// Reset, waveform select, CSM, BDh; then each channel's instrument from key-off to levels,
// with the stored KSL values 1 and 3 swapped and an FM modulator at its own level.
TEST(HscPlayerLoad, RewindResetsTheChipAndLoadsInstrumentsZeroToEight) {
    PlayerRun run;
    Start(run, HscFixture("smallest"), 0);
    const std::vector<ChipEvent>& events = run.Chip.Events();
    ASSERT_EQ(events.size(), 4u + 9 * 12);
    EXPECT_TRUE(events[0].Reset);
    const std::vector<ChipEvent> start(events.begin() + 1, events.begin() + 15);
    const std::vector<ChipEvent> expected = {
        {0, false, 0x01, 0x20}, {0, false, 0x08, 0x80}, {0, false, 0xBD, 0x00}, {0, false, 0xB0, 0x00},
        {0, false, 0xC0, 0x0A}, {0, false, 0x23, 0x21}, {0, false, 0x20, 0x22}, {0, false, 0x63, 0xF4},
        {0, false, 0x60, 0xE5}, {0, false, 0x83, 0x26}, {0, false, 0x80, 0x37}, {0, false, 0xE3, 0x01},
        {0, false, 0xE0, 0x02}, {0, false, 0x43, 0xCA},
    };
    EXPECT_EQ(start, expected);
    EXPECT_EQ(events[15], (ChipEvent{0, false, 0x40, 0x95}));
    // Channel 8 sits at operator offset 12h.
    EXPECT_EQ(events.back(), (ChipEvent{0, false, 0x52, 0x00}));
}

TEST(HscPlayerNotes, EveryChannelOctaveAndSemitoneWithFineTune) {
    PlayerRun run;
    Start(run, HscFixture("nine-channels"), 5);
    // Row 0: C#0 on channel 0 (index 0, fine-tune 3) up to C-8 on channel 8 (index 11, octave 7).
    const Note expected[9] = {{1, 363 + 3, 0}, {1, 385 + 15, 1}, {1, 408, 2}, {1, 432 + 1, 3}, {1, 458 + 2, 4},
                              {1, 485 + 4, 5}, {1, 514, 6},      {1, 544, 7}, {1, 686, 7}};
    for (unsigned c = 0; c < 9; ++c) {
        const std::vector<Note> notes = KeyOns(run.Chip, c);
        ASSERT_EQ(notes.size(), 3u) << "channel " << c;
        EXPECT_EQ(notes[0], expected[c]) << "channel " << c;
        // Each note is retriggered: key-off first.
        EXPECT_EQ(ValuesOfTick(run.Chip, static_cast<std::uint8_t>(0xB0 + c), 1).front(), 0) << "channel " << c;
    }
}

TEST(HscPlayerNotes, KeyOffClearsOnlyTheKeyBitForSevenFhAndNotesAbove96) {
    PlayerRun run;
    Start(run, HscFixture("note-off"), 5);
    // C-4 is block 3, F-number 689 (2B1h); E-4 and G-4 are block 4.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB0, 3), std::vector<std::uint8_t>{0x0E});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB1, 3), std::vector<std::uint8_t>{0x11});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB2, 3), std::vector<std::uint8_t>{0x12});
    EXPECT_TRUE(ValuesOfTick(run.Chip, 0xA0, 3).empty()) << "the frequency stays";
    EXPECT_EQ(KeyOns(run.Chip, 0).back(), (Note{5, 689, 3}));
}

TEST(HscPlayerEffects, LevelsKeepTheKslBitsAndTheModulatorFollowsTheConnection) {
    PlayerRun run;
    Start(run, HscFixture("levels"), 10);
    struct Case {
        std::uint32_t Tick;
        std::uint8_t Register;
        std::vector<std::uint8_t> Values;
        const char* What;
    };
    const Case cases[] = {
        {1, 0x43, {0xCC}, "A3 on FM: carrier 12 with KSL bits 3"},
        {1, 0x44, {0x54}, "A5 on additive: carrier 20 with KSL 1"},
        {3, 0x40, {0x88}, "B2 on FM: modulator 8"},
        {3, 0x41, {0xD0}, "B4 on additive"},
        {5, 0x43, {0xD8}, "C6 on FM: carrier"},
        {5, 0x40, {}, "C6 on FM leaves the modulator"},
        {5, 0x44, {0x5C}, "C7 on additive: carrier"},
        {5, 0x41, {0xDC}, "C7 on additive: modulator"},
        {7, 0xC0, {0x0A}, "65 on FM: feedback 5"},
        {7, 0xC1, {0x05}, "62 on additive: feedback 2 and the connection bit"},
        {9, 0x43, {}, "a fade-in reaches only the channels from its own on"},
        {9, 0x44, {0x7E}, "fade-in: carrier 62"},
        {9, 0x41, {0xFE}, "fade-in: additive modulator 62"},
        {9, 0x42, {0x20}, "fade-in: an FM modulator gets its own level"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValuesOfTick(run.Chip, c.Register, c.Tick), c.Values) << c.What;
}

TEST(HscPlayerEffects, FadeInRunsThirtyOneRowsDownToTwo) {
    PlayerRun run;
    Start(run, HscFixture("levels"), 100);
    std::vector<std::uint8_t> fade;
    for (const ChipEvent& e : run.Chip.WritesTo(0x45)) {
        if (e.Tick >= 9) fade.push_back(e.Value);
    }
    std::vector<std::uint8_t> expected;
    for (int level = 62; level >= 2; level -= 2) expected.push_back(static_cast<std::uint8_t>(level));
    EXPECT_EQ(fade, expected);
}

TEST(HscPlayerEffects, SlidesMoveTheKeptFrequencyOncePerRowAndWrapAtSixteenBits) {
    PlayerRun run;
    Start(run, HscFixture("slides"), 70);
    // A-4 (F 577 + 3, block 4) slid up 3 at tick 3, keyed on.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA0, 3), std::vector<std::uint8_t>{0x47});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB0, 3), std::vector<std::uint8_t>{0x32});
    // C#0 at 378 falls 15 a row; the 26th slide takes it below 0, which sets every bit of B1h.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA1, 51), std::vector<std::uint8_t>{0x03});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA1, 53), std::vector<std::uint8_t>{0xF4});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB1, 53), std::vector<std::uint8_t>{0xFF});
    // B-4 played 4 sharp; the key-off with 25 moves it 5 down unheard; 11 then writes 650.
    EXPECT_EQ(KeyOns(run.Chip, 0).back(), (Note{63, 647 + 3 + 4, 4}));
    EXPECT_TRUE(ValuesOfTick(run.Chip, 0xA0, 65).empty());
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA0, 67), std::vector<std::uint8_t>{650 & 0xFF});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB0, 67), std::vector<std::uint8_t>{0x12});
}

TEST(HscPlayerEffects, RhythmModeTriggersDrumsThroughBdh) {
    PlayerRun run;
    Start(run, HscFixture("rhythm"), 9);
    EXPECT_TRUE(ValuesOfTick(run.Chip, 0xBD, 1).empty());
    // Switched on by channel 3: bass drum, hi-hat and cymbal each clear their bit, then set it.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xBD, 3), (std::vector<std::uint8_t>{0x00, 0x30, 0x30, 0x31, 0x31, 0x33}));
    // A drum channel's note has no key-on of its own.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB6, 3).back() & KeyOn, 0);
    // In rhythm mode every note writes BDh.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xBD, 5), (std::vector<std::uint8_t>{0x33, 0x32, 0x33}));
    // Channel 6 plays before channel 8 switches the mode off in the same row.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xBD, 7), (std::vector<std::uint8_t>{0x23, 0x33}));
    // Off: channel 6 keys on by itself and BDh keeps its bits.
    EXPECT_TRUE(ValuesOfTick(run.Chip, 0xBD, 9).empty());
    EXPECT_NE(ValuesOfTick(run.Chip, 0xB6, 9).back() & KeyOn, 0);
}

TEST(HscPlayerEffects, QuietEffectsWriteNothing) {
    PlayerRun run;
    Start(run, HscFixture("quiet-effects"), 5);
    EXPECT_EQ(run.Chip.OfTick(1).size(), 9u * 3) << "nine notes, three writes each";
    EXPECT_TRUE(run.Chip.OfTick(3).empty());
    EXPECT_EQ(run.Chip.OfTick(5).size(), 3u);
}

TEST(HscPlayerEffects, InstrumentCellLoadsTheEffectByteAndNothingElse) {
    PlayerRun run;
    Start(run, HscFixture("instrument-change"), 5);
    EXPECT_EQ(run.Player.Channels[0].Instrument, 9);
    EXPECT_EQ(run.Player.Channels[1].Instrument, 3) << "x8f loads instrument 03; its low bits do not matter";
    // Channel 1's carrier gets instrument 3's own level, not the running fade's 60.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0x44, 5), std::vector<std::uint8_t>{0xCC});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0x45, 5), std::vector<std::uint8_t>{60}) << "channel 2 fades on";
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB0, 5), std::vector<std::uint8_t>{0x00}) << "the sounding note is cut";
}

TEST(HscPlayerTiming, SpeedIsTicksPerRowAndTheHighestChannelWins) {
    PlayerRun run;
    Start(run, HscFixture("speeds"), 40);
    std::vector<std::uint32_t> ticks;
    for (const Note& n : KeyOns(run.Chip, 0)) ticks.push_back(n.Tick);
    // F0: 1 tick; FF on row 2: 16; row 3: F5 on channel 2, F2 on channel 7: 3; F3: 4.
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{1, 2, 3, 19, 22}));
}

TEST(HscPlayerOrder, JumpsAndBreaksChooseTheNextRow) {
    struct Case {
        const char* Module;
        std::vector<unsigned> FNumbers;  // of channel 0's notes, in order
    };
    const unsigned c4 = 689, d4 = 388, e4 = 435, f4 = 461;
    const Case cases[] = {
        {"jumps", {c4, e4, d4, f4, d4, f4, d4}},  // entries 0, 3, (jump) 1, (D4) 5, (D0) 1, ...
        {"past-patterns", {c4, c4, c4}},          // the jump past the patterns ends the list
        {"early-end", {c4, d4, c4, d4}},          // 07 ends it after two entries
        {"partial-pattern", {c4, d4, c4}},
        {"fifty-patterns", {366, 388, 411}},  // C#1, D-1, D#1: entries 0-2, row 0 each
    };
    for (const Case& c : cases) {
        PlayerRun run;
        Start(run, HscFixture(c.Module), 200);
        std::vector<unsigned> played;
        for (const Note& n : KeyOns(run.Chip, 0)) played.push_back(n.FNumber);
        played.resize(std::min(played.size(), c.FNumbers.size()));
        EXPECT_EQ(played, c.FNumbers) << c.Module;
        EXPECT_EQ(run.Player.Departures, 0) << c.Module;
    }
}

TEST(HscPlayerOrder, BreakOnTheLastRowSkipsNoEntry) {
    PlayerRun run;
    Start(run, HscFixture("break-last-row"), 67);
    std::vector<std::uint32_t> ticks;
    for (const Note& n : KeyOns(run.Chip, 0)) ticks.push_back(n.Tick);
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{1, 64, 65, 67}));
}

// The end-of-song answer: true through the last row; false from the tick that reaches the end
// mark (and plays entry 0 at once), from the tick that leaves entry 49, from any jump on.
TEST(HscPlayerOrder, SongEndsAtTheEndMarkTheWrapAfterFortyNineAndAnyJump) {
    PlayerRun smallest;
    Start(smallest, HscFixture("smallest"), 200);
    EXPECT_TRUE(smallest.Answers[127]) << "64 rows of 2 ticks";
    EXPECT_FALSE(smallest.Answers[128]);
    EXPECT_EQ(KeyOns(smallest.Chip, 0).back().Tick, 129u) << "and row 0 plays again at once";

    // 51 order entries of pattern 0, each left after its first row: entries 0-49 play, then 0.
    std::vector<std::uint8_t> wrapping = HscFixture("smallest");
    std::fill_n(wrapping.begin() + hsc::OrderOffset, hsc::OrderBytes, 0);
    wrapping[hsc::CellOffset(0, 0, 1) + 1] = 0x01;
    PlayerRun wrap;
    Start(wrap, wrapping, 101);
    EXPECT_TRUE(wrap.Answers[97]);
    EXPECT_FALSE(wrap.Answers[98]) << "tick 99 plays entry 49";
    EXPECT_EQ(KeyOns(wrap.Chip, 0).size(), 51u);
    EXPECT_EQ(KeyOns(wrap.Chip, 0).back().Tick, 101u);

    PlayerRun jumps;
    Start(jumps, HscFixture("jumps"), 40);
    EXPECT_TRUE(jumps.Answers[1]);
    EXPECT_FALSE(jumps.Answers[2]) << "D2 in row 1, at tick 3";
    EXPECT_FALSE(jumps.Answers.back());
}

// Where AdPlug reads outside the module or unset memory: the sound thing, flagged.
TEST(HscPlayerDepartures, EmptySongRestsSilently) {
    PlayerRun run;
    Start(run, HscFixture("empty-song"), 300);
    EXPECT_EQ(run.Player.Departures, DepartureNoPattern);
    EXPECT_TRUE(run.Chip.OfTick(1).empty());
    EXPECT_EQ(run.Chip.Events().back().Tick, 0u) << "nothing after the rewind";
    EXPECT_FALSE(run.Answers.front());
}

TEST(HscPlayerDepartures, JumpsOntoTheEndMarkOrAJumpAreFollowed) {
    for (const char* module : {"jump-onto-end", "jump-onto-jump"}) {
        PlayerRun run;
        Start(run, HscFixture(module), 4);
        EXPECT_EQ(run.Player.Departures, 0) << module;
        Play(run, 1);
        EXPECT_EQ(run.Player.Departures, DepartureNoPattern) << module;
        EXPECT_EQ(KeyOns(run.Chip, 0).back(), (Note{5, 689, 3})) << module << ": entry 0 plays again";
    }
}

TEST(HscPlayerDepartures, InstrumentAbove127TakesItsLowSevenBits) {
    PlayerRun run;
    Start(run, HscFixture("high-instrument"), 3);
    EXPECT_EQ(run.Player.Departures, DepartureHighInstrument);
    EXPECT_EQ(run.Player.Channels[0].Instrument, 5);
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xC0, 3), std::vector<std::uint8_t>{0x09}) << "instrument 5's connection";
}

TEST(HscPlayerDepartures, SlideAndKeyOffBeforeTheFirstNoteStartFromZero) {
    PlayerRun run;
    Start(run, HscFixture("unset-channel"), 3);
    EXPECT_EQ(run.Player.Departures, DepartureUnsetChannel);
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA4, 1), std::vector<std::uint8_t>{0x03});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB4, 1), std::vector<std::uint8_t>{0x00});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB5, 1), std::vector<std::uint8_t>{0x00});
    // 0 slid down by 1 wraps to FFFFh.
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xA5, 3), std::vector<std::uint8_t>{0xFF});
    EXPECT_EQ(ValuesOfTick(run.Chip, 0xB5, 3), std::vector<std::uint8_t>{0xFF});
}

TEST(HscPlayerDepartures, PatternsFrom25PlayTheirStoredBytes) {
    PlayerRun run;
    Start(run, HscFixture("late-patterns"), 4);
    EXPECT_EQ(run.Player.Departures, 0);
    Play(run, 1);
    EXPECT_EQ(run.Player.Departures, DepartureUnloadedPattern);
    EXPECT_EQ(KeyOns(run.Chip, 0).back(), (Note{5, 577 + 3, 4})) << "pattern 27's A-4";

    // A stored D-E on row 28 of pattern 40 jumps to entry 15, the end mark, so entry 0 comes
    // round every 29 rows; the jump in entry 1, onto the end mark, is never met.
    PlayerRun jumping;
    Start(jumping, HscFixture("unloaded-pattern-jumps"), 300);
    EXPECT_EQ(jumping.Player.Departures, DepartureUnloadedPattern);
    std::vector<std::uint32_t> ticks;
    for (const Note& n : KeyOns(jumping.Chip, 0)) ticks.push_back(n.Tick);
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{1, 59, 117, 175, 233, 291}));
}

}  // namespace
}  // namespace vuv::test
