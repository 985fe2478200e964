#include "app/dos/vvrec_args.hpp"

namespace vuv::dos {
namespace {

constexpr std::uint32_t MaxFrames = 100'000'000;
constexpr std::uint8_t FirstMakeCode = 0x01;
constexpr std::uint8_t LastMakeCode = 0x7F;

bool Same(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal digits from text up to (not including) end; false for none, a sign or too many.
bool ParseWhole(const char* text, const char* end, std::uint32_t& value) {
    if (text == end) return false;
    value = 0;
    for (; text != end; ++text) {
        if (*text < '0' || *text > '9') return false;
        const std::uint32_t digit = static_cast<std::uint32_t>(*text - '0');
        if (value > (MaxFrames - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

const char* Find(const char* text, const char* end, char c) {
    while (text != end && *text != c) ++text;
    return text;
}

bool ParseKeyName(const char* name, const char* end, std::uint8_t& code) {
    const auto is = [&](const char* word) {
        const char* p = name;
        for (; p != end && *word != 0; ++p, ++word) {
            if (*p != *word) return false;
        }
        return p == end && *word == 0;
    };
    if (is("space")) {
        code = 0x39;
        return true;
    }
    if (is("esc")) {
        code = 0x01;
        return true;
    }
    if (end - name < 3 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X')) return false;
    unsigned value = 0;
    for (const char* p = name + 2; p != end; ++p) {
        const int digit = HexDigit(*p);
        if (digit < 0 || value > LastMakeCode) return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (value < FirstMakeCode || value > LastMakeCode) return false;
    code = static_cast<std::uint8_t>(value);
    return true;
}

const char* ParseNoise(const char* text, VvrecOptions& options) {
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    if (length < 2) return "needs at least two hex digits";
    if (length % 2 != 0) return "has an odd number of hex digits";
    if (length / 2 > options.Noise.size()) return "has more than 64 bytes";
    options.NoiseBytes = 0;
    for (std::size_t i = 0; i < length; i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return "is not hex";
        options.Noise[options.NoiseBytes++] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return nullptr;
}

const char* ParseKeyItem(const char* item, const char* end, VvrecOptions& options) {
    const char* colon = Find(item, end, ':');
    if (colon == end) return "an item is not F:KEY or A-B:KEY";
    ScriptedKey key{};
    if (!ParseKeyName(colon + 1, end, key.Code)) return "an item names no key (space, esc or 0x01..0x7f)";
    const char* dash = Find(item, colon, '-');
    if (dash == colon) {
        if (!ParseWhole(item, colon, key.First)) return "an item has no frame number";
        key.Last = key.First;
    } else {
        if (!ParseWhole(item, dash, key.First) || !ParseWhole(dash + 1, colon, key.Last)) {
            return "an item has no frame range A-B";
        }
        if (key.Last < key.First) return "an item has a backwards frame range";
    }
    if (options.KeyCount == options.Keys.size()) return "has more than 16 items";
    options.Keys[options.KeyCount++] = key;
    return nullptr;
}

const char* ParseKeys(const char* list, VvrecOptions& options) {
    const char* end = list;
    while (*end != 0) ++end;
    if (list == end) return "is empty";
    for (const char* item = list;;) {
        const char* comma = Find(item, end, ',');
        if (const char* problem = ParseKeyItem(item, comma, options)) return problem;
        if (comma == end) return nullptr;
        item = comma + 1;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of the tail, each ended by a NUL written over the blank after it.
int SplitWords(char* tail, char* (&words)[32]) {
    int count = 0;
    char* p = tail;
    while (*p != 0) {
        while (IsBlank(*p)) ++p;
        if (*p == 0) break;
        if (count == 32) return -1;
        words[count++] = p;
        while (*p != 0 && !IsBlank(*p)) ++p;
        if (*p != 0) *p++ = 0;
    }
    return count;
}

}  // namespace

bool ParseVvrecArgs(char* tail, VvrecOptions& options, VvrecArgsError& error) {
    char* words[32];
    const int count = SplitWords(tail, words);
    if (count < 0) {
        error = {"command line", "too many words"};
        return false;
    }
    bool haveFrames = false;
    for (int i = 0; i < count; ++i) {
        const char* name = words[i];
        if (Same(name, "--paced")) {
            options.Paced = true;
            continue;
        }
        const bool known = Same(name, "--frames") || Same(name, "--noise") || Same(name, "--keys") ||
                           Same(name, "--screen") || Same(name, "--opl-log");
        if (!known) {
            error = {name, "unknown option"};
            return false;
        }
        if (i + 1 >= count) {
            error = {name, "missing value"};
            return false;
        }
        const char* value = words[++i];
        const char* problem = nullptr;
        if (Same(name, "--frames")) {
            const char* end = value;
            while (*end != 0) ++end;
            if (!ParseWhole(value, end, options.Frames)) problem = "not a whole number from 0 to 100000000";
            haveFrames = true;
        } else if (Same(name, "--noise")) {
            problem = ParseNoise(value, options);
        } else if (Same(name, "--keys")) {
            problem = ParseKeys(value, options);
        } else if (Same(name, "--screen")) {
            options.ScreenPath = value;
        } else {
            options.OplLogPath = value;
        }
        if (problem != nullptr) {
            error = {name, problem};
            return false;
        }
    }
    if (!haveFrames) {
        error = {"--frames", "missing (the number of frames to run)"};
        return false;
    }
    return true;
}

}  // namespace vuv::dos
