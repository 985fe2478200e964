#pragma once
// A scripted run's values as the programs (the recorder, the intro, the screensaver) and the page
// word what is wrong with them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/option_reader.hpp"
#include "script/run_values.hpp"

namespace vuv {

// The problem as one line's text, its subject quoted: "'12x' is not a whole number ...".
std::string Worded(const ValueProblem& problem);

// The values of one run, each parsed as its option is.
struct RunValues {
    std::uint64_t Frames = 0;
    std::vector<std::uint8_t> Noise;   // empty: real noise
    std::vector<ScriptedKey> Keys;     // in the given order: the later wins within a frame
    std::uint32_t AttractSeconds = 0;  // 0: no attract mode
};

// Each parses its value into values; nullopt when it is good, else the line after "NAME: ".
std::optional<std::string> ParseFramesValue(std::string_view text, RunValues& values);
std::optional<std::string> ParseNoiseValue(std::string_view text, RunValues& values);
// list must outlive the check for presses after the last frame (LateKeys).
std::optional<std::string> ParseKeysValue(std::string_view list, RunValues& values);
// --attract alone: the default wait; --attract=SECONDS.
std::optional<std::string> ParseAttractOption(const CommandArg& arg, RunValues& values);

// A press after the last frame would never happen: the user meant another run. list: the
// value the keys were parsed from, whose items the line names.
std::optional<std::string> LateKeys(const RunValues& values, std::string_view list);

}  // namespace vuv
