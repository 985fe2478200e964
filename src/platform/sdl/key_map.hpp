#pragma once
// SDL's key codes turned into what the PC keyboard handler would have latched.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace vuv {

// The PC set-1 make code of a key, 01h to 7Fh; for the extended keys the byte after the E0h
// prefix (for Pause, sent as E1h 1Dh 45h, the last byte). 0 for keys a 105-key PC keyboard
// does not have.
std::uint8_t MakeCodeOf(SDL_Scancode scancode);

struct KeyDownAction {
    bool ToggleFullscreen = false;
    bool Screenshot = false;
    std::uint8_t MakeCode = 0;  // 0: nothing reaches the latch
};

// What a key-down event does: Alt+Enter, F12 and PrintScreen belong to the window (and their
// repeats do nothing); every other key press, a repeat included, is latched.
KeyDownAction ActionOfKeyDown(SDL_Scancode scancode, std::uint16_t modifiers, bool repeat);

}  // namespace vuv
