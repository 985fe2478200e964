/*
 * Checks the translation from SDL scancodes to one-byte PC make codes, and the decision made on
 * top of it for each key press. MakeCodeOf is a function of the scancode alone, with 0 standing
 * for no code. ActionOfKeyDown also takes the modifiers and the repeat flag, and answers with a
 * fullscreen toggle, a screenshot or a make code to latch. The cases share no state and open no
 * window, so their order does not matter.
 */
#include "platform/sdl/key_map.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>

#include "services/key_latch.hpp"

namespace vuv {
namespace {

TEST(KeyMap, TheTwoKeysTheIntroReadsAreItsCodes) {
    EXPECT_EQ(MakeCodeOf(SDL_SCANCODE_ESCAPE), KeyEsc);
    EXPECT_EQ(MakeCodeOf(SDL_SCANCODE_SPACE), KeySpace);
}

// Codes are not unique, so the mapping cannot be inverted: Return and keypad Enter both give 0x1C,
// and keypad 7 and Home both give 0x47, because the E0h prefix is dropped. Print Screen and F12
// have codes here even though ActionOfKeyDown holds them back from the latch.
TEST(KeyMap, RepresentativeKeysGiveTheirSet1MakeCodes) {
    const struct {
        SDL_Scancode Key;
        std::uint8_t Code;
    } cases[] = {
        // clang-format off
        {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_0, 0x0B},          {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_P, 0x19},          {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_GRAVE, 0x29},      {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},  {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_SLASH, 0x35},      {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LALT, 0x38},      {SDL_SCANCODE_CAPSLOCK, 0x3A},   {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F11, 0x57},        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_KP_7, 0x47},    {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        // Extended keys: the byte after E0h.
        {SDL_SCANCODE_KP_ENTER, 0x1C},  {SDL_SCANCODE_RCTRL, 0x1D},      {SDL_SCANCODE_KP_DIVIDE, 0x35},
        {SDL_SCANCODE_PRINTSCREEN, 0x37}, {SDL_SCANCODE_RALT, 0x38},     {SDL_SCANCODE_HOME, 0x47},
        {SDL_SCANCODE_UP, 0x48},        {SDL_SCANCODE_PAGEUP, 0x49},     {SDL_SCANCODE_LEFT, 0x4B},
        {SDL_SCANCODE_RIGHT, 0x4D},     {SDL_SCANCODE_END, 0x4F},        {SDL_SCANCODE_DOWN, 0x50},
        {SDL_SCANCODE_PAGEDOWN, 0x51},  {SDL_SCANCODE_INSERT, 0x52},     {SDL_SCANCODE_DELETE, 0x53},
        {SDL_SCANCODE_LGUI, 0x5B},      {SDL_SCANCODE_RGUI, 0x5C},       {SDL_SCANCODE_APPLICATION, 0x5D},
        {SDL_SCANCODE_PAUSE, 0x45},
        // clang-format on
    };
    for (const auto& [key, code] : cases) {
        EXPECT_EQ(MakeCodeOf(key), code) << SDL_GetScancodeName(key);
    }
}

// The 105 keys of an ISO PC keyboard (104 of ANSI plus the key beside left Shift): every one
// has a code, and every code is a make code the key handler latches.
TEST(KeyMap, EveryKeyOfA105KeyKeyboardHasAMakeCode) {
    // A set, so a key that is added twice counts once and the size check below counts distinct
    // keys.
    std::set<SDL_Scancode> keys;
    for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_KP_PERIOD; ++k) keys.insert(static_cast<SDL_Scancode>(k));
    for (int k = SDL_SCANCODE_LCTRL; k <= SDL_SCANCODE_RGUI; ++k) keys.insert(static_cast<SDL_Scancode>(k));
    keys.insert(SDL_SCANCODE_NONUSBACKSLASH);
    keys.insert(SDL_SCANCODE_APPLICATION);
    keys.erase(SDL_SCANCODE_NONUSHASH);  // shares its place (and code) with "\" on ISO boards
    // 96 scancodes from A to keypad period, 8 modifiers and 2 single keys, less the one erased,
    // make 105. Asserted first, so a wrong range cannot quietly shrink what the loop covers.
    ASSERT_EQ(keys.size(), 105u);
    for (const SDL_Scancode key : keys) {
        const std::uint8_t code = MakeCodeOf(key);
        EXPECT_NE(code, 0) << SDL_GetScancodeName(key);
        EXPECT_TRUE(IsMakeCode(code)) << SDL_GetScancodeName(key);
    }
}

TEST(KeyMap, KeysAPcKeyboardLacksGiveNothing) {
    // SDL_NUM_SCANCODES is one past the last valid scancode, so it checks that a value beyond the
    // range gives 0 too.
    for (const SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIONEXT,
                                   static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)}) {
        // Printed as a number, since not every value here has an SDL name.
        EXPECT_EQ(MakeCodeOf(key), 0) << static_cast<int>(key);
    }
}

TEST(KeyMap, TheWindowsOwnKeysAreNotLatched) {
    const struct {
        SDL_Scancode Key;
        // A mask of KMOD bits. The case with Num Lock on beside Alt needs Alt to be tested as a
        // bit, not by comparing the whole mask.
        std::uint16_t Modifiers;
        bool Repeat;
        bool Toggle;
        bool Screenshot;
        std::uint8_t Code;
    } cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_LALT, false, true, false, 0},
        {SDL_SCANCODE_RETURN, KMOD_RALT, false, true, false, 0},
        {SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM, false, true, false, 0},
        {SDL_SCANCODE_RETURN, KMOD_LALT, true, false, false, 0},  // held: toggles once
        {SDL_SCANCODE_RETURN, KMOD_NONE, false, false, false, 0x1C},
        {SDL_SCANCODE_RETURN, KMOD_LCTRL, false, false, false, 0x1C},
        {SDL_SCANCODE_F12, KMOD_NONE, false, false, true, 0},
        {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, false, true, 0},
        {SDL_SCANCODE_PRINTSCREEN, KMOD_LALT | KMOD_LSHIFT, false, false, true, 0},
        {SDL_SCANCODE_F12, KMOD_NONE, true, false, false, 0},  // held: one picture
        {SDL_SCANCODE_F11, KMOD_NONE, false, false, false, 0x57},
        {SDL_SCANCODE_SPACE, KMOD_LALT, false, false, false, KeySpace},
        {SDL_SCANCODE_SPACE, KMOD_NONE, true, false, false, KeySpace},  // repeats are fresh presses
        {SDL_SCANCODE_ESCAPE, KMOD_CAPS, true, false, false, KeyEsc},
    };
    // All three results are checked for every case, because a key taken by the window must also
    // give code 0. Held Alt+Return shows the difference: with the repeat flag set it neither
    // toggles again nor falls through to Return's 0x1C, while a repeated Space still yields its
    // code.
    for (const auto& c : cases) {
        const KeyDownAction action = ActionOfKeyDown(c.Key, c.Modifiers, c.Repeat);
        EXPECT_EQ(action.ToggleFullscreen, c.Toggle) << SDL_GetScancodeName(c.Key) << " mod " << c.Modifiers;
        EXPECT_EQ(action.Screenshot, c.Screenshot) << SDL_GetScancodeName(c.Key) << " mod " << c.Modifiers;
        EXPECT_EQ(action.MakeCode, c.Code) << SDL_GetScancodeName(c.Key) << " mod " << c.Modifiers;
    }
}

}  // namespace
}  // namespace vuv
