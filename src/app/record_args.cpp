/*
 * Turns the recorder's arguments into RecordOptions, or into a message naming the option at fault.
 * A single pass over the arguments hands each value to the parser for its kind, and the first
 * failure ends it. Checks that need several options together wait until the pass is over, because
 * options may come in any order. RecordOutputs then lists the files that the finished options ask
 * for.
 */
#include "app/record_args.hpp"

#include <algorithm>
#include <utility>

#include "app/common/option_reader.hpp"
#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr OptionSpec RecordOptionSpecs[] = {
    {"--frames", true}, {"--noise", true}, {"--keys", true},     {"--screen", true},
    {"--png", true},    {"--wav", true},   {"--video", true},    {"--video-size", true},
    {"--help", false},  {"-h", false},     {"--version", false}, {"--attract", true, true},
};

}  // namespace

RecordArgsResult ParseRecordArgs(std::span<const std::string> args) {
    RecordOptions options;
    std::vector<std::string> given;
    std::string_view keyList;
    // A failure carries no options at all, so a half-filled set cannot reach the caller.
    auto fail = [](std::string message) { return RecordArgsResult{std::nullopt, std::move(message)}; };

    OptionReader reader(args, RecordOptionSpecs);
    for (CommandArg arg; reader.Next(arg);) {
        const std::string name(arg.Name);
        const std::string_view value = arg.Value;
        if (name.empty()) return fail("unexpected argument " + Quoted(value) + " (all are options)");
        if (name == "--help" || name == "-h") {
            options.HelpWanted = true;
            return {options, {}};
        }
        if (name == "--version") {
            options.VersionWanted = true;
            return {options, {}};
        }
        // Stands after help and version, which return before it, and covers every other option:
        // "--png a --png b" is refused instead of silently keeping b.
        if (std::find(given.begin(), given.end(), name) != given.end()) return fail(name + ": given twice");
        given.push_back(name);

        if (IsVideoOption(name)) {
            if (auto error = ParseVideoOption(name, value, options.Video)) return fail(name + ": " + *error);
        } else if (name == "--frames") {
            if (auto error = ParseFramesValue(value, options)) return fail("--frames: " + *error);
        } else if (name == "--noise") {
            if (auto error = ParseNoiseValue(value, options)) return fail("--noise: " + *error);
        } else if (name == "--attract") {
            if (auto error = ParseAttractOption(arg, options)) return fail("--attract: " + *error);
        } else if (name == "--keys") {
            if (auto error = ParseKeysValue(value, options)) return fail("--keys: " + *error);
            // The list's text is kept for LateKeys, which runs after the loop.
            keyList = value;
        } else if (value.empty()) {
            // Only options naming a file get this far, so one test serves them all. It also keeps
            // an empty path free to mean "not asked for", as RecordOutputs reads it.
            return fail(name + ": empty file name");
        } else if (name == "--screen") {
            options.ScreenPath = value;
        } else if (name == "--wav") {
            options.WavPath = value;
        } else {
            options.PngPath = value;
        }
    }
    if (!reader.Error().empty()) return fail(reader.Error());
    // Looks in the given list and not at the frame count, so the check does not depend on which
    // value stands for "not set".
    if (std::find(given.begin(), given.end(), "--frames") == given.end()) {
        return fail("--frames: missing (the number of frames to run)");
    }
    // Has to wait for the end of the loop: in "--keys LIST --frames N" the frame count is not yet
    // known when the keys are parsed.
    if (auto error = LateKeys(options, keyList)) return fail("--keys: " + *error);
    if (auto error = CheckVideoOptions(options.Video, options.Frames)) return fail(*error);
    return {std::move(options), {}};
}

// Pairs each requested file with its option's name. The order is fixed here and not taken from the
// command line: "--wav a --screen b" still lists --screen first. With no output asked for, the
// list is empty.
std::vector<RecordOutput> RecordOutputs(const RecordOptions& options) {
    std::vector<RecordOutput> outputs;
    if (!options.ScreenPath.empty()) outputs.push_back({"--screen", options.ScreenPath});
    if (!options.PngPath.empty()) outputs.push_back({"--png", options.PngPath});
    if (!options.WavPath.empty()) outputs.push_back({"--wav", options.WavPath});
    if (!options.Video.Path.empty()) outputs.push_back({"--video", options.Video.Path});
    return outputs;
}

}  // namespace vuv
