/*
 * Adapts the script parsers to RunValues and turns their problems into lines of text. The noise
 * and key parsers fill storage that is sized here beforehand and cut afterwards to the count they
 * report. LateKeys compares the keys with the frame count, so it needs both parsed first.
 */
#include "app/common/run_values_text.hpp"

#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr std::size_t LateKeysNamed = 3;  // a message names at most this many late presses

std::optional<std::string> Line(const ValueProblem& problem) {
    if (!problem) return std::nullopt;
    return Worded(problem);
}

}  // namespace

std::string Worded(const ValueProblem& problem) {
    return problem.HasSubject ? Quoted(problem.Subject) + " " + problem.Text : std::string(problem.Text);
}

std::optional<std::string> ParseFramesValue(std::string_view text, RunValues& values) {
    std::uint32_t frames = 0;
    const ValueProblem problem = ParseFrames(text, frames);
    // Stored even when parsing reports a problem, so values are to be used only after nullopt.
    values.Frames = frames;
    return Line(problem);
}

std::optional<std::string> ParseNoiseValue(std::string_view text, RunValues& values) {
    // Room for one byte per two characters, rounded down: 16 characters give 8 bytes.
    values.Noise.assign(text.size() / 2, 0);
    std::size_t count = 0;
    const ValueProblem problem = ParseNoise(text, values.Noise, count);
    values.Noise.resize(count);
    return Line(problem);
}

std::optional<std::string> ParseKeysValue(std::string_view list, RunValues& values) {
    values.Keys.assign(KeyItemsIn(list), {});
    std::size_t count = 0;
    const ValueProblem problem = ParseKeys(list, values.Keys, count);
    values.Keys.resize(count);
    return Line(problem);
}

std::optional<std::string> ParseAttractOption(const CommandArg& arg, RunValues& values) {
    if (!arg.ValueGiven) {
        values.AttractSeconds = AttractDefaultSeconds;
        return std::nullopt;
    }
    return Line(ParseAttractSeconds(arg.Value, values.AttractSeconds));
}

// Entry i of Keys is named by item i of list, so Keys must keep the order and count it was parsed
// with. With five late presses, three are quoted and "and 2 more" follows.
std::optional<std::string> LateKeys(const RunValues& values, std::string_view list) {
    std::size_t late = 0;
    std::string named;
    for (std::size_t i = 0; i < values.Keys.size(); ++i) {
        if (values.Keys[i].Last <= values.Frames) continue;
        // The count has already gone up inside the branch, so 1 marks the first name, which takes
        // no comma.
        if (late++ < LateKeysNamed) named += (late == 1 ? "" : ", ") + Quoted(KeyItemText(list, i));
    }
    if (late == 0) return std::nullopt;
    if (late > LateKeysNamed) named += " and " + std::to_string(late - LateKeysNamed) + " more";
    return named + (late == 1 ? " comes" : " come") + " after the last frame, " + std::to_string(values.Frames);
}

}  // namespace vuv
