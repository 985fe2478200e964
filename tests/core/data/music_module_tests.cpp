// The compiled MusicModule as the player will see it, and how AdPlug reads the compiler's
// instrument and note bytes.

#include "data/music_module.hpp"

#include <adplug/hsc.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/music/memory_file_provider.hpp"
#include "platform/music/tune_renderer.hpp"
#include "support/register_log.hpp"
#include "support/tune_facts.hpp"
#include "support/tune_source_fixture.hpp"
#include "tune_compiler.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

constexpr std::uint8_t SpeedEffect = 0xF0;
constexpr std::uint8_t EffectMask = 0xF0;

std::uint8_t OrderEntry(std::size_t i) { return MusicModule[hsc::OrderOffset + i]; }
std::uint8_t Note(std::size_t p, std::size_t r, std::size_t c) { return MusicModule[hsc::CellOffset(p, r, c)]; }
std::uint8_t Effect(std::size_t p, std::size_t r, std::size_t c) { return MusicModule[hsc::CellOffset(p, r, c) + 1]; }

bool InstrumentDefined(std::size_t instrument) {
    for (std::size_t i = 0; i < hsc::InstrumentBytes; ++i) {
        if (MusicModule[instrument * hsc::InstrumentBytes + i] != 0) return true;
    }
    return false;
}

TEST(MusicModule, OrderListHoldsThirtyEightStoredPatternsThenTheEnd) {
    static_assert(MusicModule.size() == hsc::ModuleBytes);
    std::set<std::uint8_t> used;
    for (std::size_t i = 0; i < SongOrders; ++i) {
        EXPECT_LT(OrderEntry(i), hsc::PatternCount) << "entry " << i;
        used.insert(OrderEntry(i));
    }
    for (std::size_t i = SongOrders; i < hsc::OrderBytes; ++i) EXPECT_EQ(OrderEntry(i), hsc::OrderEnd) << i;
    EXPECT_EQ(used.size(), hsc::PatternCount) << "every stored pattern is played";
}

TEST(MusicModule, EveryCellIsANoteKeyOffOrALoadOfADefinedInstrument) {
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) EXPECT_TRUE(InstrumentDefined(c)) << "channel " << c;
    for (std::size_t p = 0; p < hsc::PatternCount; ++p) {
        for (std::size_t r = 0; r < hsc::RowCount; ++r) {
            for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
                const std::uint8_t note = Note(p, r, c);
                SCOPED_TRACE(testing::Message() << "pattern " << p << " row " << r << " channel " << c);
                if (note >= hsc::NoteInstrument) {
                    ASSERT_LT(Effect(p, r, c), hsc::InstrumentCount);
                    EXPECT_TRUE(InstrumentDefined(Effect(p, r, c)));
                } else {
                    EXPECT_TRUE(note <= hsc::NoteHighest || note == hsc::NoteKeyOff) << int(note);
                }
            }
        }
    }
}

// The loop back to the first verse resets nothing, so the song must leave the speed and the
// instruments as the verse found them the first time, and each repeat sounds like the first.
TEST(MusicModule, TheLoopFindsSpeedAndInstrumentsAsTheVerseFirstFoundThem) {
    std::array<std::size_t, hsc::ChannelCount> instruments{};
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) instruments[c] = c;
    int speed = -1;
    auto playRow = [&](std::size_t p, std::size_t r) {
        for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
            if (Note(p, r, c) >= hsc::NoteInstrument) {
                instruments[c] = Effect(p, r, c);
            } else if ((Effect(p, r, c) & EffectMask) == SpeedEffect) {
                speed = Effect(p, r, c);
            }
        }
    };
    playRow(OrderEntry(0), 0);
    ASSERT_NE(speed, -1) << "row 0 of the first pattern sets the speed";
    auto loopInstruments = instruments;
    int loopSpeed = speed;
    for (std::size_t i = 0; i < SongOrders; ++i) {
        if (i == LoopOrder) {
            loopInstruments = instruments;
            loopSpeed = speed;
        }
        for (std::size_t r = 0; r < hsc::RowCount; ++r) playRow(OrderEntry(i), r);
    }
    EXPECT_EQ(instruments, loopInstruments);
    EXPECT_EQ(speed, loopSpeed);
}

// The only jump of the song is the outro's, on its last row, to the first verse: Dx goes on
// at entry x + 1.
TEST(MusicModule, OnlyTheLastRowJumpsAndToTheVerse) {
    constexpr std::uint8_t PositionJump = 0xD0;
    constexpr std::size_t LastRow = hsc::RowCount - 1;
    const std::size_t last = OrderEntry(SongOrders - 1);
    int jumps = 0;
    for (std::size_t p = 0; p < hsc::PatternCount; ++p) {
        for (std::size_t r = 0; r < hsc::RowCount; ++r) {
            for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
                if (Note(p, r, c) >= hsc::NoteInstrument || (Effect(p, r, c) & EffectMask) != PositionJump) continue;
                ++jumps;
                EXPECT_TRUE(p == last && r == LastRow) << "pattern " << p << " row " << r << " channel " << c;
                EXPECT_EQ((Effect(p, r, c) & ~EffectMask) + 1u, LoopOrder);
            }
        }
    }
    EXPECT_EQ(jumps, 1);
    for (std::size_t i = 0; i + 1 < SongOrders; ++i) EXPECT_NE(OrderEntry(i), last) << "the outro plays only last";
}

// Every cell of the song in the order the player reaches it, for as many passes as asked; the
// passes after the first start at the verse. The visitor gets the order entry too.
template <typename Visit>
void PlayInOrder(int passes, Visit visit) {
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = pass == 0 ? 0 : LoopOrder; i < SongOrders; ++i) {
            for (std::size_t r = 0; r < hsc::RowCount; ++r) {
                for (std::size_t c = 0; c < hsc::ChannelCount; ++c) visit(pass, i, OrderEntry(i), r, c);
            }
        }
    }
}

// A player's copy of a channel's pitch is undefined until the channel's first note, so a slide
// or a key-off before it would sound differently from one player to the next.
TEST(MusicModule, NoChannelSlidesOrKeysOffBeforeItsFirstNote) {
    constexpr std::uint8_t SlideUp = 0x10;
    constexpr std::uint8_t SlideDown = 0x20;
    std::array<bool, hsc::ChannelCount> started{};
    PlayInOrder(1, [&](int, std::size_t, std::size_t p, std::size_t r, std::size_t c) {
        const std::uint8_t note = Note(p, r, c);
        if (note >= hsc::NoteInstrument || started[c]) return;
        SCOPED_TRACE(testing::Message() << "pattern " << p << " row " << r << " channel " << c);
        EXPECT_FALSE(note > hsc::NoteHighest) << "key-off";
        const std::uint8_t kind = Effect(p, r, c) & EffectMask;
        EXPECT_FALSE(kind == SlideUp || kind == SlideDown) << "slide";
        started[c] = note != hsc::NoteNone;
    });
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) EXPECT_TRUE(started[c]) << "channel " << c << " never plays";
}

// Level effects last until the next instrument load, and the loop back to the verse resets
// nothing: each channel must strike its first note of a repeat at the levels it struck that
// note with in the first pass, or the repeat would sound louder or softer.
TEST(MusicModule, EveryRepeatStartsEachChannelAtTheLevelsOfTheFirstPass) {
    constexpr std::uint8_t CarrierLevel = 0xA0;
    constexpr std::uint8_t ModulatorLevel = 0xB0;
    constexpr std::uint8_t InstrumentLevel = 0xC0;
    constexpr std::uint8_t LevelMask = 0x3F;
    constexpr int LevelStep = 4;
    struct Levels {
        int Carrier, Modulator;
        bool Additive;
    };
    const auto load = [](std::size_t instrument) {
        const std::uint8_t* record = &MusicModule[instrument * hsc::InstrumentBytes];
        return Levels{record[2] & LevelMask, record[3] & LevelMask, (record[8] & 1) != 0};
    };
    std::array<Levels, hsc::ChannelCount> levels{};
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) levels[c] = load(c);
    std::array<std::array<std::optional<Levels>, hsc::ChannelCount>, 2> firstNote{};
    PlayInOrder(2, [&](int pass, std::size_t order, std::size_t p, std::size_t r, std::size_t c) {
        const std::uint8_t note = Note(p, r, c);
        const std::uint8_t effect = Effect(p, r, c);
        if (note >= hsc::NoteInstrument) {
            levels[c] = load(effect);
            return;
        }
        const int level = (effect & ~EffectMask) * LevelStep;
        const std::uint8_t kind = effect & EffectMask;
        if (kind == CarrierLevel || kind == InstrumentLevel) levels[c].Carrier = level;
        if (kind == ModulatorLevel || (kind == InstrumentLevel && levels[c].Additive)) levels[c].Modulator = level;
        auto& first = firstNote[static_cast<std::size_t>(pass)][c];
        if (note >= hsc::NoteLowest && note <= hsc::NoteHighest && !first && order >= LoopOrder) first = levels[c];
    });
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
        ASSERT_TRUE(firstNote[0][c] && firstNote[1][c]) << "channel " << c;
        EXPECT_EQ(firstNote[1][c]->Carrier, firstNote[0][c]->Carrier) << "channel " << c;
        EXPECT_EQ(firstNote[1][c]->Modulator, firstNote[0][c]->Modulator) << "channel " << c;
    }
}

// An OPL2 stand-in that keeps, for each channel, the first note struck while it is taking:
// where the song was and the channel's instrument registers at that moment.
class FirstNoteLog final : public Copl {
public:
    static constexpr std::array<int, hsc::ChannelCount> Operator = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    static constexpr std::array<int, 5> OperatorBases = {0x20, 0x40, 0x60, 0x80, 0xE0};
    static constexpr int Connection = 0xC0;
    static constexpr int KeyBase = 0xB0;
    static constexpr int KeyOn = 0x20;
    static constexpr int CarrierOffset = 3;
    struct Note {
        unsigned Order, Row;
        std::vector<int> Registers;
    };

    void write(int reg, int val) override {
        registers_[static_cast<std::size_t>(reg & 0xFF)] = val;
        const int channel = (reg & 0xFF) - KeyBase;
        if (!taking_ || channel < 0 || channel >= static_cast<int>(hsc::ChannelCount) || (val & KeyOn) == 0) return;
        auto& first = firstNotes_[static_cast<std::size_t>(channel)];
        if (first) return;
        std::vector<int> image{registers_[static_cast<std::size_t>(Connection + channel)]};
        for (const int base : OperatorBases) {
            for (const int offset : {0, CarrierOffset}) {
                image.push_back(
                    registers_[static_cast<std::size_t>(base + Operator[static_cast<std::size_t>(channel)] + offset)]);
            }
        }
        first = Note{order_, row_, image};
    }
    void init() override { registers_.fill(0); }

    // Notes from now on are taken, as struck at this order entry and row.
    void Take(unsigned order, unsigned row) {
        taking_ = true;
        order_ = order;
        row_ = row;
    }
    void Restart() { firstNotes_ = {}; }
    const std::array<std::optional<Note>, hsc::ChannelCount>& FirstNotes() const { return firstNotes_; }

private:
    std::array<int, 256> registers_{};
    std::array<std::optional<Note>, hsc::ChannelCount> firstNotes_{};
    bool taking_ = false;
    unsigned order_ = 0, row_ = 0;
};

// Through AdPlug: as each channel strikes its first note of the repeat, its instrument registers
// hold what they held at that note in the first pass.
TEST(MusicModule, TheRepeatFindsEveryChannelAsTheFirstPassDid) {
    constexpr std::size_t TicksPerRow = 2;  // F1
    constexpr std::size_t PassTicks = SongOrders * hsc::RowCount * TicksPerRow;
    constexpr std::size_t RepeatTicks = (SongOrders - LoopOrder) * hsc::RowCount * TicksPerRow;
    FirstNoteLog chip;
    auto player = std::make_unique<ChscPlayer>(&chip);
    ASSERT_TRUE(player->load("tune.hsc", MemoryFileProvider(MusicModule)));
    std::array<std::optional<FirstNoteLog::Note>, hsc::ChannelCount> firstPass;
    for (std::size_t tick = 0; tick < PassTicks + RepeatTicks; ++tick) {
        if (tick == PassTicks) {
            firstPass = chip.FirstNotes();
            chip.Restart();
        }
        if (player->getorder() >= LoopOrder || tick >= PassTicks) chip.Take(player->getorder(), player->getrow());
        player->update();
    }
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
        const auto& first = firstPass[c];
        const auto& repeat = chip.FirstNotes()[c];
        ASSERT_TRUE(first && repeat) << "channel " << c;
        EXPECT_EQ(repeat->Order, first->Order) << "channel " << c;
        EXPECT_EQ(repeat->Row, first->Row) << "channel " << c;
        EXPECT_EQ(repeat->Registers, first->Registers) << "channel " << c;
    }
}

TEST(MusicModule, AdPlugLoadsItFromMemory) {
    RegisterLog chip;
    auto player = std::make_unique<ChscPlayer>(&chip);
    ASSERT_TRUE(player->load("tune.hsc", MemoryFileProvider(MusicModule)));
    EXPECT_EQ(player->getorders(), SongOrders);
    EXPECT_EQ(player->getorder(), 0u);
}

// The fixture's instrument 0 and a C-4 in row 0 of channel 0, through AdPlug to the chip.
TEST(CompiledTune, FieldsReachTheirChipRegisters) {
    std::vector<std::string> lines = ValidTuneLines();
    std::string& row = lines[static_cast<std::size_t>(RowLine(0, 0) - 1)];
    row.replace(row.find("--- .."), 6, "C-4 ..");
    const tools::AssetResult tune = tools::CompileTune(JoinLines(lines));
    ASSERT_EQ(tune.Error, "");

    RegisterLog chip;
    auto player = std::make_unique<ChscPlayer>(&chip);
    ASSERT_TRUE(player->load("tune.hsc", MemoryFileProvider(tune.Bytes)));
    struct Expected {
        int Register, Value;
        const char* Field;
    };
    const Expected loaded[] = {
        {0x23, 0x21, "carrier sustained, mult 1"},
        {0x20, 0x82, "modulator tremolo, mult 2"},
        {0x43, 0x44, "carrier ksl 1, level 4"},
        {0x40, 0xD4, "modulator ksl 3, level 20"},
        {0x63, 0xF4, "carrier attack, decay"},
        {0x60, 0xE5, "modulator attack, decay"},
        {0x83, 0x26, "carrier sustain, release"},
        {0x80, 0x37, "modulator sustain, release"},
        {0xC0, 0x0B, "feedback 5, additive"},
        {0xE3, 0x01, "carrier wave"},
        {0xE0, 0x02, "modulator wave"},
    };
    for (const Expected& e : loaded) EXPECT_EQ(chip[e.Register], e.Value) << e.Field;

    player->update();
    // C-4 is octave 3, semitone 11: F-number 686, raised by the fine-tune of 6.
    constexpr int FNumber = 686 + 6;
    constexpr int KeyOn = 0x20;
    constexpr int Block = 3;
    EXPECT_EQ(chip[0xA0], FNumber & 0xFF);
    EXPECT_EQ(chip[0xB0], KeyOn | Block << 2 | FNumber >> 8);
}

// Note names in the source are the pitches heard: a pure sine voice, measured by counting
// its rising zero crossings over one second of the kit's output.
TEST(CompiledTune, NoteNamesAreThePitchesHeard) {
    struct Case {
        const char* Note;
        double Hertz;
    };
    // The player's frequency table runs about 10 cents flat; the fine-tune makes up part of it.
    constexpr double Tolerance = 0.01;
    const Case cases[] = {{"A-2", 110.0}, {"C-4", 261.63}, {"A-4", 440.0}, {"D#5", 622.25}, {"C-7", 2093.0}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = ValidTuneLines();
        lines[1] = "  carrier mult=1 level=0 attack=15 sustain=0 sustained=1";
        lines[2] = "  modulator level=63";
        lines[3] = "  voice finetune=3";
        std::string& row = lines[static_cast<std::size_t>(RowLine(0, 0) - 1)];
        row.replace(row.find("--- .."), 6, std::string(c.Note) + " ..");
        const tools::AssetResult tune = tools::CompileTune(JoinLines(lines));
        ASSERT_EQ(tune.Error, "") << c.Note;

        TuneRenderer renderer;
        ASSERT_TRUE(renderer.Start(MusicModuleView(tune.Bytes.data(), MusicModuleBytes)));
        const std::size_t settle = TuneRenderer::SampleRate / 10;
        std::vector<std::int16_t> samples((settle + TuneRenderer::SampleRate) * TuneRenderer::OutputChannels);
        renderer.Render(samples.data(), settle + TuneRenderer::SampleRate);
        int crossings = 0;
        for (std::size_t i = settle + 1; i < settle + TuneRenderer::SampleRate; ++i) {
            const auto left = [&](std::size_t frame) { return samples[frame * TuneRenderer::OutputChannels]; };
            if (left(i - 1) < 0 && left(i) >= 0) ++crossings;
        }
        EXPECT_NEAR(crossings, c.Hertz, c.Hertz * Tolerance) << c.Note;
    }
}

}  // namespace
}  // namespace vuv
