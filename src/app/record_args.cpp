#include "app/record_args.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/option_reader.hpp"
#include "message/message_text.hpp"
#include "services/key_latch.hpp"

namespace vuv {
namespace {

constexpr std::uint64_t MaxFrames = 100'000'000;  // about 16 days of intro
constexpr std::size_t LateKeysNamed = 3;          // a message names at most this many late presses

enum class Number { Whole, NotWhole, TooLarge };

Number ParseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return Number::NotWhole;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return Number::NotWhole;
    if (ec == std::errc::result_out_of_range) return Number::TooLarge;
    return ec == std::errc{} ? Number::Whole : Number::NotWhole;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> ParseFrames(std::string_view text, std::uint64_t& frames) {
    const Number number = ParseWhole(text, frames);
    if (number == Number::TooLarge || (number == Number::Whole && frames > MaxFrames)) {
        return Quoted(text) + " is too large: at most 100000000 frames";
    }
    if (number != Number::Whole) return Quoted(text) + " is not a whole number from 0 to 100000000";
    return std::nullopt;
}

std::optional<std::string> ParseNoise(std::string_view text, std::vector<std::uint8_t>& bytes) {
    if (text.size() < 2) return "needs at least two hex digits";
    if (text.size() % 2 != 0) return "has an odd number of hex digits";
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return Quoted(text) + " is not hex";
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return std::nullopt;
}

std::optional<std::uint8_t> ParseKeyName(std::string_view name) {
    if (name == "space") return KeySpace;
    if (name == "esc") return KeyEsc;
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned code = 0;
        const auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), code, 16);
        if (ec == std::errc{} && end == name.data() + name.size() && code >= 0x01 && code <= 0x7F) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ParseKeyItem(std::string_view item, std::vector<KeyItem>& keys) {
    const std::string quoted = Quoted(item);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) return quoted + " is not F:KEY or A-B:KEY";
    const std::string_view frames = item.substr(0, colon);
    const std::optional<std::uint8_t> code = ParseKeyName(item.substr(colon + 1));
    if (!code) return quoted + " names no key (space, esc or 0x01..0x7f)";

    std::uint64_t first = 0;
    std::uint64_t last = 0;
    const std::size_t dash = frames.find('-');
    if (dash == std::string_view::npos) {
        const Number number = ParseWhole(frames, first);
        if (number == Number::TooLarge) return quoted + " has a frame number too large for 64 bits";
        if (number != Number::Whole) return quoted + " has no frame number";
        last = first;
    } else {
        const Number a = ParseWhole(frames.substr(0, dash), first);
        const Number b = ParseWhole(frames.substr(dash + 1), last);
        if (a == Number::TooLarge || b == Number::TooLarge) {
            return quoted + " has a frame number too large for 64 bits";
        }
        if (a != Number::Whole || b != Number::Whole) return quoted + " has no frame range A-B";
        if (last < first) return quoted + " has a backwards frame range";
    }
    keys.push_back({first, last, *code});
    return std::nullopt;
}

// Parses the items into keys and their texts into items, for later messages.
std::optional<std::string> ParseKeys(std::string_view list, std::vector<KeyItem>& keys,
                                     std::vector<std::string_view>& items) {
    if (list.empty()) return "is empty";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        if (auto error = ParseKeyItem(item, keys)) return error;
        items.push_back(item);
        start = comma + 1;
    }
    return std::nullopt;
}

// A press after the last frame would never happen: the user meant another run.
std::optional<std::string> FindLateKeys(const std::vector<KeyItem>& keys, const std::vector<std::string_view>& items,
                                        std::uint64_t frames) {
    std::vector<std::string_view> late;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].Last > frames) late.push_back(items[i]);
    }
    if (late.empty()) return std::nullopt;
    std::string named;
    for (std::size_t i = 0; i < std::min(late.size(), LateKeysNamed); ++i) {
        named += (i == 0 ? "" : ", ") + Quoted(late[i]);
    }
    if (late.size() > LateKeysNamed) named += " and " + std::to_string(late.size() - LateKeysNamed) + " more";
    return named + (late.size() == 1 ? " comes" : " come") + " after the last frame, " + std::to_string(frames);
}

constexpr OptionSpec RecordOptionSpecs[] = {
    {"--frames", true}, {"--noise", true}, {"--keys", true},     {"--screen", true},
    {"--png", true},    {"--wav", true},   {"--video", true},    {"--video-size", true},
    {"--help", false},  {"-h", false},     {"--version", false},
};

}  // namespace

RecordArgsResult ParseRecordArgs(std::span<const std::string> args) {
    RecordOptions options;
    std::vector<std::string> given;
    std::vector<std::string_view> keyItems;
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
        given.push_back(name);

        if (IsVideoOption(name)) {
            if (auto error = ParseVideoOption(name, value, options.Video)) return fail(name + ": " + *error);
        } else if (name == "--frames") {
            if (auto error = ParseFrames(value, options.Frames)) return fail("--frames: " + *error);
        } else if (name == "--noise") {
            if (auto error = ParseNoise(value, options.Noise)) return fail("--noise: " + *error);
        } else if (name == "--keys") {
            if (auto error = ParseKeys(value, options.Keys, keyItems)) return fail("--keys: " + *error);
        } else if (value.empty()) {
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
    if (std::find(given.begin(), given.end(), "--frames") == given.end()) {
        return fail("--frames: missing (the number of frames to run)");
    }
    if (auto error = FindLateKeys(options.Keys, keyItems, options.Frames)) return fail("--keys: " + *error);
    if (auto error = CheckVideoOptions(options.Video, options.Frames)) return fail(*error);
    return {std::move(options), {}};
}

std::vector<RecordOutput> RecordOutputs(const RecordOptions& options) {
    std::vector<RecordOutput> outputs;
    if (!options.ScreenPath.empty()) outputs.push_back({"--screen", options.ScreenPath});
    if (!options.PngPath.empty()) outputs.push_back({"--png", options.PngPath});
    if (!options.WavPath.empty()) outputs.push_back({"--wav", options.WavPath});
    if (!options.Video.Path.empty()) outputs.push_back({"--video", options.Video.Path});
    return outputs;
}

}  // namespace vuv
