#include "app/record_args.hpp"

#include <algorithm>
#include <utility>
#include <charconv>

namespace vuv {
namespace {

constexpr std::uint64_t MaxFrames = 100'000'000;  // about 16 days of intro

bool ParseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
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
    if (name == "space") return 0x39;
    if (name == "esc") return 0x01;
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
        if (!ParseWhole(frames, first)) return quoted + " has no frame number";
        last = first;
    } else {
        if (!ParseWhole(frames.substr(0, dash), first) || !ParseWhole(frames.substr(dash + 1), last)) {
            return quoted + " has no frame range A-B";
        }
        if (last < first) return quoted + " has a backwards frame range";
    }
    keys.push_back({first, last, *code});
    return std::nullopt;
}

std::optional<std::string> ParseKeys(std::string_view list, std::vector<KeyItem>& keys) {
    if (list.empty()) return "is empty";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (auto error = ParseKeyItem(list.substr(start, comma - start), keys)) return error;
        start = comma + 1;
    }
    return std::nullopt;
}

}  // namespace

RecordArgsResult ParseRecordArgs(std::span<const std::string> args) {
    RecordOptions options;
    bool haveFrames = false;
    auto fail = [](std::string message) { return RecordArgsResult{std::nullopt, std::move(message)}; };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.HelpWanted = true;
            return {options, {}};
        }
        if (IsVideoOption(name)) {
            if (i + 1 >= args.size()) return fail(name + ": missing value");
            if (auto error = ParseVideoOption(name, args[++i], options.Video)) return fail(name + ": " + *error);
            continue;
        }
        const bool known = name == "--frames" || name == "--noise" || name == "--keys" ||
                           name == "--screen" || name == "--png" || name == "--wav";
        if (!known) return fail("unknown option '" + name + "'");
        if (i + 1 >= args.size()) return fail(name + ": missing value");
        const std::string& value = args[++i];

        if (name == "--frames") {
            if (!ParseWhole(value, options.Frames) || options.Frames > MaxFrames) {
                return fail("--frames: '" + value + "' is not a whole number from 0 to 100000000");
            }
            haveFrames = true;
        } else if (name == "--noise") {
            options.Noise.clear();
            if (auto error = ParseNoise(value, options.Noise)) return fail("--noise: " + *error);
        } else if (name == "--keys") {
            if (auto error = ParseKeys(value, options.Keys)) return fail("--keys: " + *error);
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
    if (!haveFrames) return fail("--frames: missing (the number of frames to run)");
    if (auto error = CheckVideoOptions(options.Video, options.Frames)) return fail(*error);
    return {std::move(options), {}};
}

std::vector<std::uint8_t> KeysAfterFrame(const std::vector<KeyItem>& keys, std::uint64_t frame) {
    std::vector<std::uint8_t> codes;
    for (const KeyItem& k : keys) {
        if (k.First <= frame && frame <= k.Last) codes.push_back(k.Code);
    }
    return codes;
}

}  // namespace vuv
