/*
 * Turns SDL scancodes into PC make codes through a table built at compile time, and sorts each key
 * press into a window action or a code for the latch.
 */
#include "platform/sdl/key_map.hpp"

#include <array>

#include "keys/pc_key_table.hpp"

namespace vuv {
namespace {

// Keys that PcKeyTable does not list stay 0, and at() turns an out-of-range usage into a compile
// error.
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> BuildMakeCodes() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> codes{};
    // SDL_Scancode values are the keys' USB HID usages.
    for (const PcKey& key : PcKeyTable) codes.at(key.Usage) = key.MakeCode;
    return codes;
}

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> MakeCodes = BuildMakeCodes();

constexpr bool IsEnter(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

constexpr bool IsScreenshotKey(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_F12 || scancode == SDL_SCANCODE_PRINTSCREEN;
}

}  // namespace

std::uint8_t MakeCodeOf(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return MakeCodes[scancode];
}

KeyDownAction ActionOfKeyDown(SDL_Scancode scancode, std::uint16_t modifiers, bool repeat) {
    // A held Alt+Enter returns an action with nothing set, so its repeats do not reach the latch
    // as plain Enter.
    if (IsEnter(scancode) && (modifiers & KMOD_ALT) != 0) return {.ToggleFullscreen = !repeat};
    if (IsScreenshotKey(scancode)) return {.Screenshot = !repeat};
    return {.MakeCode = MakeCodeOf(scancode)};
}

}  // namespace vuv
