#pragma once
// The services the portable intro calls on its platform: display, keyboard, noise, music, console.
// The DOS build implements them on the PC's hardware; the SDL and headless builds on Linux.

#include <array>
#include <cstdint>
#include <span>

#include "data/hsc_layout.hpp"
#include "display/palette.hpp"
#include "display/screen.hpp"

namespace vuv {

class KeyLatch;

inline constexpr std::size_t MusicModuleBytes = hsc::ModuleBytes;
using MusicModuleView = std::span<const std::uint8_t, MusicModuleBytes>;

class DisplayServices {
public:
    // 320 x 200 with 256 colours; the whole Screen is index 0.
    virtual void SetGraphicsMode() = 0;
    // The display memory of the graphics mode, read and written in place.
    virtual Screen& ScreenMemory() = 0;
    virtual void LoadPalette(const ColourTable& table) = 0;
    // Returns at the start of the next display refresh; the frame loop's only clock.
    virtual void WaitRetrace() = 0;
    // Ends the graphics presentation and returns to the console.
    virtual void SetTextMode() = 0;

protected:
    ~DisplayServices() = default;
};

class KeyboardService {
public:
    // From here on every key press reaches the latch (through KeyHandler) until release.
    virtual void InstallKeyHandler(KeyLatch& latch) = 0;
    virtual void ReleaseKeyHandler() = 0;

protected:
    ~KeyboardService() = default;
};

// The four ports of the PC's system timer, in the order the hardware numbers them.
enum class NoiseSource : std::uint8_t { Counter0, Counter1, Counter2, ControlPort };

class NoiseService {
public:
    virtual std::uint8_t ReadNoiseByte(NoiseSource source) = 0;

protected:
    ~NoiseService() = default;
};

class MusicKit {
public:
    // True when a chip (or a player that can produce sound) is ready.
    virtual bool MusicProbe() = 0;
    // Silences the chip and stops playback at once; nothing when nothing plays.
    virtual void MusicStop() = 0;
    // Plays the module in the background from its first order entry, repeating without end.
    // The module stays in place and unchanged while it plays.
    virtual void MusicStart(MusicModuleView module) = 0;

protected:
    ~MusicKit() = default;
};

class ConsoleService {
public:
    // Writes the bytes as they stand in code page 437; no line end is added. They are the
    // ExitLine's shown bytes, and its stored "$" follows them (DOS prints up to that mark).
    virtual void PrintExitLine(std::span<const std::uint8_t> shown) = 0;

protected:
    ~ConsoleService() = default;
};

class Platform : public DisplayServices,
                 public KeyboardService,
                 public NoiseService,
                 public MusicKit,
                 public ConsoleService {
protected:
    ~Platform() = default;
};

}  // namespace vuv
