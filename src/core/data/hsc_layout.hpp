#pragma once
// Where things sit in the intro's HSC-Tracker module, for the compiler that writes it and the
// player kit and tests that read it.

#include <cstddef>
#include <cstdint>

namespace vuv::hsc {

inline constexpr std::size_t InstrumentCount = 128;
inline constexpr std::size_t InstrumentBytes = 12;
inline constexpr std::size_t OrderOffset = InstrumentCount * InstrumentBytes;
inline constexpr std::size_t OrderBytes = 51;
inline constexpr std::size_t PatternOffset = OrderOffset + OrderBytes;
inline constexpr std::size_t PatternCount = 17;
inline constexpr std::size_t RowCount = 64;
inline constexpr std::size_t ChannelCount = 9;
inline constexpr std::size_t CellBytes = 2;  // note, then effect
inline constexpr std::size_t RowBytes = ChannelCount * CellBytes;
inline constexpr std::size_t PatternBytes = RowCount * RowBytes;
inline constexpr std::size_t ModuleBytes = PatternOffset + PatternCount * PatternBytes;

// The player wraps from entry 49 to 0, so at most 50 entries can be played.
inline constexpr std::size_t MaxOrderEntries = 50;
inline constexpr std::uint8_t OrderEnd = 0xFF;

inline constexpr std::uint8_t NoteNone = 0x00;
inline constexpr std::uint8_t NoteLowest = 1;    // sounds as C#0
inline constexpr std::uint8_t NoteHighest = 96;  // sounds as C-8
inline constexpr std::uint8_t NoteKeyOff = 0x7F;
inline constexpr std::uint8_t NoteInstrument = 0x80;  // the effect byte holds the instrument

inline constexpr std::size_t CellOffset(std::size_t pattern, std::size_t row, std::size_t channel) {
    return PatternOffset + pattern * PatternBytes + row * RowBytes + channel * CellBytes;
}

}  // namespace vuv::hsc
