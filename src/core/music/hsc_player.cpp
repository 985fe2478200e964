#include "music/hsc_player.hpp"

#include "music/opl_chip.hpp"

namespace vuv {
namespace {

using namespace hsc;

// Instrument record bytes (see the module format): each register pair holds the carrier first.
enum InstrumentByte : std::uint8_t {
    CarrierCharacter,
    ModulatorCharacter,
    CarrierLevel,
    ModulatorLevel,
    CarrierAttack,
    ModulatorAttack,
    CarrierSustain,
    ModulatorSustain,
    Connection,
    CarrierWave,
    ModulatorWave,
    FineTune
};

// clang-format off
constexpr std::array<std::uint8_t, ChannelCount> OperatorOffset = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr std::array<std::uint16_t, 12> FNumber = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};
// clang-format on

constexpr std::uint8_t CarrierOffset = 3;
constexpr std::uint8_t RegisterTest = 0x01, RegisterCsm = 0x08, RegisterRhythm = 0xBD;
constexpr std::uint8_t WaveformSelect = 0x20, CsmMode = 0x80;
constexpr std::uint8_t RegisterCharacter = 0x20, RegisterLevel = 0x40, RegisterAttack = 0x60;
constexpr std::uint8_t RegisterSustain = 0x80, RegisterWave = 0xE0;
constexpr std::uint8_t RegisterFNumber = 0xA0, RegisterKeyBlock = 0xB0, RegisterConnection = 0xC0;
constexpr std::uint8_t KeyOn = 0x20;
constexpr std::uint8_t FNumberHighBits = 0x03;
constexpr std::uint8_t KslBits = 0xC0, LevelBits = 0x3F;
constexpr std::uint8_t AdditiveBit = 0x01;

constexpr std::uint8_t FirstSpeed = 2;
constexpr std::uint8_t FadeInRows = 31;
constexpr std::uint8_t JumpBit = 0x80;
constexpr std::uint8_t JumpTarget = 0x7F;
constexpr std::uint8_t InstrumentNumber = 0x7F;
constexpr std::uint8_t NoPattern = 0xFF;
constexpr int SemitonesPerOctave = 12;
constexpr int Octaves = 8;  // a note byte past octave 7 keys off, as 7Fh does
constexpr std::uint8_t FirstDrumChannel = 6;

enum Effect : std::uint8_t {
    Global = 0x00,
    SlideUp = 0x10,
    SlideDown = 0x20,
    Feedback = 0x60,
    CarrierVolume = 0xA0,
    ModulatorVolume = 0xB0,
    InstrumentVolume = 0xC0,
    PositionJump = 0xD0,
    SetSpeed = 0xF0
};
enum GlobalEffect : std::uint8_t { PatternBreak = 1, FadeIn = 3, RhythmOn = 5, RhythmOff = 6 };

// BDh bits each drum channel clears before its trigger and then sets: the drum's own bit and
// the rhythm-enable bit.
struct Drum {
    std::uint8_t Clear, Set;
};
constexpr std::array<Drum, 3> Drums = {{{0x10, 0x30}, {0x01, 0x21}, {0x02, 0x22}}};  // bass drum, hi-hat, cymbal

// Every read of the module goes through here, so a platform whose module sits outside the
// data segment changes one place.
std::uint8_t ModuleByte(const HscPlayer& player, std::size_t offset) { return player.Module[offset]; }

// A record byte as AdPlug's loader leaves it: bit 7 of the levels inverted where bit 6 is set
// (KSL values 1 and 3 swap), only the fine-tune's high nibble.
std::uint8_t Instrument(const HscPlayer& player, std::uint8_t instrument, InstrumentByte byte) {
    const std::uint8_t stored = ModuleByte(player, instrument * InstrumentBytes + byte);
    if (byte == CarrierLevel || byte == ModulatorLevel)
        return static_cast<std::uint8_t>(stored ^ ((stored & 0x40) << 1));
    if (byte == FineTune) return static_cast<std::uint8_t>(stored >> 4);
    return stored;
}

// An order entry as the loader leaves it: one (or a jump to one) that is not a stored pattern
// reads as the end mark.
std::uint8_t OrderEntry(const HscPlayer& player, std::size_t index) {
    const std::uint8_t stored = ModuleByte(player, OrderOffset + index);
    return (stored & JumpTarget) >= player.StoredPatterns ? OrderEnd : stored;
}

// Builds with tests record each departure for them; the others compile this to nothing.
void NoteDeparture([[maybe_unused]] HscPlayer& player, [[maybe_unused]] HscDeparture departure) {
#ifdef VUV_HSC_DEPARTURES
    player.Departures |= departure;
#endif
}

struct Voice {
    OplChip& Chip;
    HscPlayer& Player;
    std::uint8_t Channel;

    HscChannel& State() const { return Player.Channels[Channel]; }
    std::uint8_t Ins(InstrumentByte byte) const { return Instrument(Player, State().Instrument, byte); }
    void Write(std::uint8_t base, std::uint8_t value) const {
        Chip.WriteRegister(static_cast<std::uint8_t>(base + Channel), value);
    }
    void WriteCarrier(std::uint8_t base, std::uint8_t value) const {
        Chip.WriteRegister(static_cast<std::uint8_t>(base + OperatorOffset[Channel] + CarrierOffset), value);
    }
    void WriteModulator(std::uint8_t base, std::uint8_t value) const {
        Chip.WriteRegister(static_cast<std::uint8_t>(base + OperatorOffset[Channel]), value);
    }
    bool Additive() const { return (Ins(Connection) & AdditiveBit) != 0; }

    // A value the player keeps for the channel is about to reach the chip.
    void UseKeptValues() const {
        if ((Player.NotedChannels & (1u << Channel)) == 0) NoteDeparture(Player, DepartureUnsetChannel);
    }

    // Total levels, keeping each operator's KSL bits. A modulator that is not heard gets its
    // instrument's own level back.
    void SetVolume(std::uint8_t carrier, std::uint8_t modulator) const {
        WriteCarrier(RegisterLevel, static_cast<std::uint8_t>(carrier | (Ins(CarrierLevel) & KslBits)));
        WriteModulator(RegisterLevel, Additive()
                                          ? static_cast<std::uint8_t>(modulator | (Ins(ModulatorLevel) & KslBits))
                                          : Ins(ModulatorLevel));
    }

    void SetFrequency(std::uint16_t frequency) const {
        HscChannel& state = State();
        state.KeyBlock = static_cast<std::uint8_t>((state.KeyBlock & ~FNumberHighBits) | (frequency >> 8));
        Write(RegisterFNumber, static_cast<std::uint8_t>(frequency & 0xFF));
        Write(RegisterKeyBlock, state.KeyBlock);
    }

    // Key-off first, which also drops the old note's block to 0 and so cuts its release.
    void LoadInstrument(std::uint8_t instrument) const {
        if (instrument > InstrumentNumber) {
            NoteDeparture(Player, DepartureHighInstrument);
            instrument &= InstrumentNumber;
        }
        State().Instrument = instrument;
        Write(RegisterKeyBlock, 0);
        Write(RegisterConnection, Ins(Connection));
        WriteCarrier(RegisterCharacter, Ins(CarrierCharacter));
        WriteModulator(RegisterCharacter, Ins(ModulatorCharacter));
        WriteCarrier(RegisterAttack, Ins(CarrierAttack));
        WriteModulator(RegisterAttack, Ins(ModulatorAttack));
        WriteCarrier(RegisterSustain, Ins(CarrierSustain));
        WriteModulator(RegisterSustain, Ins(ModulatorSustain));
        WriteCarrier(RegisterWave, Ins(CarrierWave));
        WriteModulator(RegisterWave, Ins(ModulatorWave));
        SetVolume(Ins(CarrierLevel) & LevelBits, Ins(ModulatorLevel) & LevelBits);
    }

    // The effect of a cell whose note byte is below 80h; returns the slide to play a note with.
    int ApplyEffect(std::uint8_t effect, bool hasNote) const {
        const std::uint8_t x = effect & 0x0F;
        const std::uint8_t level = static_cast<std::uint8_t>(x << 2);
        switch (effect & 0xF0) {
        case Global:
            if (x == PatternBreak) ++Player.PatternBreaks;
            if (x == FadeIn) Player.FadeIn = FadeInRows;
            if (x == RhythmOn) Player.RhythmMode = true;
            if (x == RhythmOff) Player.RhythmMode = false;
            return 0;
        case SlideUp:
        case SlideDown: {
            // The kept frequency moves even when the cell keys off; only a cell without a note
            // writes it. A note in the cell is played with the slide instead.
            const int slide = (effect & 0xF0) == SlideUp ? x : -x;
            State().Frequency = static_cast<std::uint16_t>(State().Frequency + slide);
            if (!hasNote) {
                UseKeptValues();
                SetFrequency(State().Frequency);
            }
            return slide;
        }
        case Feedback:
            Write(RegisterConnection, static_cast<std::uint8_t>((Ins(Connection) & AdditiveBit) + (x << 1)));
            return 0;
        case CarrierVolume:
            WriteCarrier(RegisterLevel, static_cast<std::uint8_t>(level | (Ins(CarrierLevel) & KslBits)));
            return 0;
        case ModulatorVolume:
            WriteModulator(RegisterLevel, static_cast<std::uint8_t>(level | (Ins(ModulatorLevel) & KslBits)));
            return 0;
        case InstrumentVolume:
            // Unlike SetVolume, the modulator of an FM instrument is left alone.
            WriteCarrier(RegisterLevel, static_cast<std::uint8_t>(level | (Ins(CarrierLevel) & KslBits)));
            if (Additive())
                WriteModulator(RegisterLevel, static_cast<std::uint8_t>(level | (Ins(ModulatorLevel) & KslBits)));
            return 0;
        case PositionJump:
            // The row ends the pattern; the break then moves one entry on, so Dx plays x + 1.
            ++Player.PatternBreaks;
            Player.Order = x;
            Player.SongEnded = true;
            return 0;
        case SetSpeed:
            Player.Speed = static_cast<std::uint8_t>(x + 1);
            return 0;
        default:
            return 0;
        }
    }

    void KeyOff() const {
        UseKeptValues();
        State().KeyBlock &= static_cast<std::uint8_t>(~KeyOn);
        Write(RegisterKeyBlock, State().KeyBlock);
    }

    // Retriggers: key-off, then frequency and key-on. In rhythm mode channels 6-8 sound
    // through their drum's bit of BDh instead of key-on.
    void PlayNote(int note, int slide) const {
        const int octave = note / SemitonesPerOctave;
        const std::uint8_t block = static_cast<std::uint8_t>(octave << 2);
        const auto frequency = static_cast<std::uint16_t>(FNumber[static_cast<std::size_t>(note % SemitonesPerOctave)] +
                                                          Ins(FineTune) + slide);
        const bool drum = Player.RhythmMode && Channel >= FirstDrumChannel;
        State().Frequency = frequency;
        State().KeyBlock = drum ? block : static_cast<std::uint8_t>(block | KeyOn);
        Player.NotedChannels = static_cast<std::uint16_t>(Player.NotedChannels | (1u << Channel));
        Write(RegisterKeyBlock, 0);
        SetFrequency(frequency);
        if (!Player.RhythmMode) return;
        if (drum) {
            const Drum& d = Drums[Channel - FirstDrumChannel];
            Chip.WriteRegister(RegisterRhythm, static_cast<std::uint8_t>(Player.Drums & ~d.Clear));
            Player.Drums |= d.Set;
        }
        Chip.WriteRegister(RegisterRhythm, Player.Drums);
    }

    // Channel by channel: an instrument cell and nothing else; or the effect, the fade-in
    // level, then the note.
    void PlayCell(std::uint8_t note, std::uint8_t effect) const {
        if (note & NoteInstrument) {
            LoadInstrument(effect);
            return;
        }
        const int slide = ApplyEffect(effect, note != NoteNone);
        if (Player.FadeIn != 0) {
            const auto level = static_cast<std::uint8_t>(Player.FadeIn * 2);
            SetVolume(level, level);
        }
        if (note == NoteNone) return;
        const int played = note - 1;
        if (played / SemitonesPerOctave >= Octaves) {
            KeyOff();
        } else {
            PlayNote(played, slide);
        }
    }
};

void AdvanceOrder(HscPlayer& player) {
    if (++player.Order == MaxOrderEntries) player.Order = 0;
    if (player.Order == 0) player.SongEnded = true;
}

// The pattern of the next row. The end mark goes on at entry 0, a jump at its target's row 0;
// AdPlug takes whatever entry it lands on after one such step as the pattern, this player
// goes on stepping (and gives NoPattern when no entry leads to a pattern).
std::uint8_t NextPattern(HscPlayer& player) {
    for (std::size_t step = 0; step <= MaxOrderEntries; ++step) {
        const std::uint8_t entry = OrderEntry(player, player.Order);
        if ((entry & JumpBit) == 0) {
            if (step > 1) NoteDeparture(player, DepartureNoPattern);
            if (entry >= HscLoadedPatterns) NoteDeparture(player, DepartureUnloadedPattern);
            return entry;
        }
        player.SongEnded = true;
        if (entry == OrderEnd) {
            player.Order = 0;
        } else {
            player.Order = entry & JumpTarget;
            player.Row = 0;
        }
    }
    NoteDeparture(player, DepartureNoPattern);
    return NoPattern;
}

void PlayRow(HscPlayer& player, OplChip& chip, std::uint8_t pattern) {
    const std::size_t row = CellOffset(pattern, player.Row, 0);
    for (std::uint8_t channel = 0; channel < ChannelCount; ++channel) {
        const std::size_t cell = row + channel * CellBytes;
        Voice{chip, player, channel}.PlayCell(ModuleByte(player, cell), ModuleByte(player, cell + 1));
    }
}

}  // namespace

ModuleCheck CheckModule(std::span<const std::uint8_t> module) {
    if (module.size() < HscMinModuleBytes) return ModuleCheck::TooShort;
    if (module.size() > HscMaxModuleBytes) return ModuleCheck::TooLong;
    return ModuleCheck::Accepted;
}

ModuleCheck LoadModule(HscPlayer& player, std::span<const std::uint8_t> module, OplChip& chip) {
    const ModuleCheck check = CheckModule(module);
    if (check != ModuleCheck::Accepted) return check;
    player = HscPlayer{};
    player.Module = module;
    player.StoredPatterns = static_cast<std::uint8_t>((module.size() - PatternOffset) / PatternBytes);
    RewindSong(player, chip);
    return check;
}

void RewindSong(HscPlayer& player, OplChip& chip) {
    player.Order = 0;
    player.Row = 0;
    player.PatternBreaks = 0;
    player.Speed = FirstSpeed;
    player.TicksLeft = 1;  // the first tick plays row 0
    player.SongEnded = false;
    player.RhythmMode = false;
    player.Drums = 0;
    player.FadeIn = 0;
    chip.ResetChip();
    chip.WriteRegister(RegisterTest, WaveformSelect);
    chip.WriteRegister(RegisterCsm, CsmMode);
    chip.WriteRegister(RegisterRhythm, 0);
    for (std::uint8_t channel = 0; channel < ChannelCount; ++channel)
        Voice{chip, player, channel}.LoadInstrument(channel);
}

bool PlayTick(HscPlayer& player, OplChip& chip) {
    if (--player.TicksLeft != 0) return !player.SongEnded;
    if (player.FadeIn != 0) --player.FadeIn;
    const std::uint8_t pattern = NextPattern(player);
    if (pattern != NoPattern) PlayRow(player, chip, pattern);
    player.TicksLeft = player.Speed;
    if (player.PatternBreaks != 0) {
        player.Row = 0;
        player.PatternBreaks = 0;
        AdvanceOrder(player);
    } else if (++player.Row == RowCount) {
        player.Row = 0;
        AdvanceOrder(player);
    }
    return !player.SongEnded;
}

}  // namespace vuv
