#pragma once
// The DOS (int 21h) and video BIOS (int 10h) services the intro and its recorder use.

#include <cstdint>

#include "platform/dos/pc_io.hpp"

namespace vuv::dos {

inline constexpr std::uint16_t StandardOutput = 1;

// Function 35h: the vector of an interrupt.
FarPointer GetVector(std::uint8_t vector);
// Function 25h: points an interrupt at a routine.
void SetVector(std::uint8_t vector, FarPointer routine);
// Video BIOS function 0Fh: the current mode.
std::uint8_t GetVideoMode();
// Video BIOS function 00h; mode bit 7 clear, so the display memory is cleared.
void SetVideoMode(std::uint8_t mode);
// Function 09h: writes everything before the "$" to standard output.
void PrintDollarString(const char* text);
// Function 3Ch: creates or truncates a file; false when DOS refuses.
bool CreateFile(const char* path, std::uint16_t& handle);
// Function 40h from segment:offset; false unless every byte was written.
bool WriteFile(std::uint16_t handle, FarPointer bytes, std::uint16_t count);
// Function 3Eh.
bool CloseFile(std::uint16_t handle);
// Function 41h.
void DeleteFile(const char* path);
// Function 4Ch.
[[noreturn]] void ExitProcess(std::uint8_t code);

// Writes near bytes to standard output, e.g. a message; gives up quietly on failure.
void WriteOut(std::uint16_t handle, const char* text);

}  // namespace vuv::dos
