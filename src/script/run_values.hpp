#pragma once
// The values of a scripted run as the recorder, the DOS recorder and the page take them:
// --frames N, --noise HEX, --keys LIST and --attract[=SECONDS]. Each parser writes into storage
// its caller owns and says what is wrong in words every program shows the same way.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "script/scripted_run.hpp"

namespace vuv {

// What is wrong with a value: Text, after the Subject (the value or the item of a list it is
// about, quoted by the program that shows it) when HasSubject. No Text: nothing is wrong.
struct ValueProblem {
    const char* Text = nullptr;
    std::string_view Subject{};
    bool HasSubject = false;

    explicit operator bool() const { return Text != nullptr; }
};

// A whole number of frames, 0 to MaxFrames.
ValueProblem ParseFrames(std::string_view text, std::uint32_t& frames);

// Two hex digits a byte, at least one byte, into bytes; count: the bytes written.
ValueProblem ParseNoise(std::string_view text, std::span<std::uint8_t> bytes, std::size_t& count);

// Comma-separated items F:KEY or A-B:KEY into keys, in the given order; count: the items
// written. KEY is space, esc or a make code 0x01 to 0x7f.
ValueProblem ParseKeys(std::string_view list, std::span<ScriptedKey> keys, std::size_t& count);

// The items a list of keys holds at most, for sizing the storage ParseKeys writes into.
std::size_t KeyItemsIn(std::string_view list);
// The text of item n of the list, for a message.
std::string_view KeyItemText(std::string_view list, std::size_t n);

// Whole seconds, 1 to AttractLongestSeconds.
ValueProblem ParseAttractSeconds(std::string_view text, std::uint32_t& seconds);

}  // namespace vuv
