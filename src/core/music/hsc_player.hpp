#pragma once
// An HSC-Tracker module player for one OPL2 that writes, write for write, what AdPlug 2.3.3's
// HSC player writes. It reads the module in place and keeps all of its state in HscPlayer;
// each call of PlayTick is one player tick (18.2 a second).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/hsc_layout.hpp"

namespace vuv {

class OplChip;

// The stored patterns are counted from the size; AdPlug takes up to 50 and one spare byte,
// which some modules carry at their end.
inline constexpr std::size_t HscMaxPatterns = 50;
inline constexpr std::size_t HscMinModuleBytes = hsc::PatternOffset + hsc::PatternBytes;  // 2,739
inline constexpr std::size_t HscMaxModuleBytes = hsc::PatternOffset + HscMaxPatterns * hsc::PatternBytes + 1;
// AdPlug's loader fills only this many patterns; it plays the others from memory it never set.
inline constexpr std::size_t HscLoadedPatterns = 25;

enum class ModuleCheck : std::uint8_t { Accepted, TooShort, TooLong };

// The cases in which AdPlug reads outside the module or memory it never set, and this player
// does the sound thing instead. In a build with tests (VUV_HSC_DEPARTURES), PlayTick sets a
// bit in HscPlayer::Departures the first time a case arises; other builds keep no record.
enum HscDeparture : std::uint8_t {
    // The order list leads to no pattern (an empty song, a jump onto the end mark or onto a
    // jump): AdPlug indexes its pattern table with the entry. Here the end mark goes on at
    // entry 0 and a jump at its target, until a pattern is found; with none, the row rests.
    DepartureNoPattern = 1u << 0,
    // An instrument number above 127: AdPlug reads past its 128 records. Here the low seven
    // bits choose the record.
    DepartureHighInstrument = 1u << 1,
    // A pattern from 25 to 49, which AdPlug never loads. Here its stored bytes play.
    DepartureUnloadedPattern = 1u << 2,
    // A slide or a key-off on a channel before its first note: AdPlug's copies of frequency
    // and key are unset. Here they start at 0.
    DepartureUnsetChannel = 1u << 3,
};

struct HscChannel {
    std::uint8_t Instrument = 0;  // below 128
    std::uint16_t Frequency = 0;  // the F-number last played or slid to, wrapping at 16 bits
    std::uint8_t KeyBlock = 0;    // register B0h as kept: key-on, block, F-number bits 8 and up
};

struct HscPlayer {
    std::span<const std::uint8_t> Module;
    std::uint8_t StoredPatterns = 0;
    std::uint8_t Order = 0;      // the order entry the next row comes from
    std::uint8_t Row = 0;        // the next row
    std::uint8_t Speed = 0;      // ticks per row, 1 to 16
    std::uint8_t TicksLeft = 0;  // until the next row; it is played when this reaches 0
    std::uint8_t PatternBreaks = 0;
    std::uint8_t FadeIn = 0;  // rows of fade-in left
    std::uint8_t Drums = 0;   // register BDh as kept
    bool RhythmMode = false;
    bool SongEnded = false;           // set at the end mark, a jump, the wrap after entry 49
    std::uint16_t NotedChannels = 0;  // bit c: channel c has played a note since loading
#ifdef VUV_HSC_DEPARTURES
    std::uint8_t Departures = 0;  // HscDeparture bits
#endif
    std::array<HscChannel, hsc::ChannelCount> Channels{};
};

// AdPlug's only checks: the size limits. A trailing partial pattern is allowed and never used.
ModuleCheck CheckModule(std::span<const std::uint8_t> module);

// Checks the module, then starts from zeroed state on it and rewinds (the chip is reset and
// channels 0-8 get instruments 0-8). A module that fails the check leaves player and chip alone.
// The bytes must stay in place and unchanged while the player uses them.
ModuleCheck LoadModule(HscPlayer& player, std::span<const std::uint8_t> module, OplChip& chip);

// Back to the first row of the first order entry at speed 2, rhythm and fade-in off; resets the
// chip and loads instruments 0-8 into channels 0-8.
void RewindSong(HscPlayer& player, OplChip& chip);

// One tick; every Speed-th plays a row. True until the song has ended, as AdPlug's update()
// answers; playback goes on past the end from entry 0 regardless.
bool PlayTick(HscPlayer& player, OplChip& chip);

}  // namespace vuv
