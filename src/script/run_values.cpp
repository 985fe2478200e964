/*
 * Turns the text of a scripted run's values into numbers, noise bytes and ScriptedKey items,
 * allocating nothing. Find and Part cut the text into views, and the digits go through ParseWhole
 * or HexDigit. ParseKeys walks a list comma by comma and ParseKeyItem splits each item at its
 * colon and dash. A Subject points into the text given, so that text must outlive the
 * ValueProblem. Outputs may be partly written when a problem is returned, so they count only
 * without one.
 */
#include "script/run_values.hpp"

#include "services/key_latch.hpp"

namespace vuv {
namespace {

// Code 0 is left out because KeyScript returns 0 for no press, and in set 1 a code with bit 7 set
// is a key's release.
constexpr std::uint8_t FirstMakeCode = 0x01;
constexpr std::uint8_t LastMakeCode = 0x7F;

// string_view's own find and substr call the C library and throw, which the DOS build has not.
constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

std::size_t Find(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return NotFound;
}

// The text from start, at most count bytes of it.
std::string_view Part(std::string_view text, std::size_t start, std::size_t count = NotFound) {
    // A start at the end or past it gives an empty part, as after a trailing comma. NotFound as
    // count exceeds the length of any text, so it takes all that is left.
    const std::size_t from = start < text.size() ? start : text.size();
    const std::size_t left = text.size() - from;
    return {text.data() + from, count < left ? count : left};
}

enum class Number { Whole, NotWhole, TooLarge };

// Decimal digits only, no sign; TooLarge past limit.
Number ParseWhole(std::string_view text, std::uint32_t limit, std::uint32_t& value) {
    if (text.empty()) return Number::NotWhole;
    bool tooLarge = false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return Number::NotWhole;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Tested before multiplying, so value never wraps. With limit 3600 and value 360, digit 0
        // passes (3600 / 10 is 360) and digit 1 does not (3599 / 10 is 359). The limit must be at
        // least 9, or limit - digit would wrap.
        if (tooLarge || value > (limit - digit) / 10) {
            // The scan goes on, so a later bad character still makes the text NotWhole.
            tooLarge = true;
            continue;
        }
        value = value * 10 + digit;
    }
    return tooLarge ? Number::TooLarge : Number::Whole;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ValueProblem About(std::string_view subject, const char* text) { return {text, subject, true}; }

bool ParseKeyName(std::string_view name, std::uint8_t& code) {
    if (name == "space") {
        code = KeySpace;
        return true;
    }
    if (name == "esc") {
        code = KeyEsc;
        return true;
    }
    if (name.size() < 3 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X')) return false;
    unsigned value = 0;
    for (const char c : Part(name, 2)) {
        const int digit = HexDigit(c);
        // Checked before each digit is added, so value stays at most 0x7F * 16 + 15 however long
        // the text is; 0x80 gets through here and is refused after the loop.
        if (digit < 0 || value > LastMakeCode) return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (value < FirstMakeCode || value > LastMakeCode) return false;
    code = static_cast<std::uint8_t>(value);
    return true;
}

ValueProblem ParseKeyFrame(std::string_view item, std::string_view text, std::uint32_t& frame, const char* notWhole) {
    switch (ParseWhole(text, MaxFrames, frame)) {
    case Number::Whole:
        return {};
    case Number::TooLarge:
        return About(item, "has a frame number too large: at most 100000000");
    case Number::NotWhole:
        break;
    }
    return About(item, notWhole);
}

ValueProblem ParseKeyItem(std::string_view item, ScriptedKey& key) {
    const std::size_t colon = Find(item, ':');
    if (colon == NotFound) return About(item, "is not F:KEY or A-B:KEY");
    if (!ParseKeyName(Part(item, colon + 1), key.Code)) return About(item, "names no key (space, esc or 0x01..0x7f)");
    const std::string_view frames = Part(item, 0, colon);
    const std::size_t dash = Find(frames, '-');
    if (dash == NotFound) {
        const ValueProblem problem = ParseKeyFrame(item, frames, key.First, "has no frame number");
        key.Last = key.First;
        return problem;
    }
    constexpr const char* NoRange = "has no frame range A-B";
    if (const auto problem = ParseKeyFrame(item, Part(frames, 0, dash), key.First, NoRange)) return problem;
    if (const auto problem = ParseKeyFrame(item, Part(frames, dash + 1), key.Last, NoRange)) return problem;
    if (key.Last < key.First) return About(item, "has a backwards frame range");
    return {};
}

}  // namespace

ValueProblem ParseFrames(std::string_view text, std::uint32_t& frames) {
    switch (ParseWhole(text, MaxFrames, frames)) {
    case Number::Whole:
        return {};
    case Number::TooLarge:
        return About(text, "is too large: at most 100000000 frames");
    case Number::NotWhole:
        break;
    }
    return About(text, "is not a whole number from 0 to 100000000");
}

ValueProblem ParseNoise(std::string_view text, std::span<std::uint8_t> bytes, std::size_t& count) {
    count = 0;
    // A wrong character is reported before a wrong length, and no byte is written until the whole
    // text has passed.
    for (const char c : text) {
        if (HexDigit(c) < 0) return About(text, "is not hex digits");
    }
    if (text.size() < 2) return {"needs at least two hex digits"};
    if (text.size() % 2 != 0) return {"has an odd number of hex digits"};
    if (text.size() / 2 > bytes.size()) return {"has more bytes than this program holds"};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes[count++] = static_cast<std::uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
    }
    return {};
}

std::size_t KeyItemsIn(std::string_view list) {
    // One more than the commas, so even an empty list counts one.
    std::size_t items = 1;
    for (const char c : list) items += c == ',' ? 1 : 0;
    return items;
}

std::string_view KeyItemText(std::string_view list, std::size_t n) {
    for (; n > 0; --n) {
        const std::size_t comma = Find(list, ',');
        if (comma == NotFound) return {};
        list = Part(list, comma + 1);
    }
    return Part(list, 0, Find(list, ','));
}

ValueProblem ParseKeys(std::string_view list, std::span<ScriptedKey> keys, std::size_t& count) {
    count = 0;
    if (list.empty()) return {"is empty"};
    for (std::string_view rest = list;;) {
        const std::size_t comma = Find(rest, ',');
        if (count == keys.size()) return {"has more items than this program holds"};
        // On a problem count is the index of the failing item, which KeyItemText can use to find
        // its text again.
        if (const auto problem = ParseKeyItem(Part(rest, 0, comma), keys[count])) return problem;
        ++count;
        if (comma == NotFound) return {};
        // After a trailing comma rest is empty, and the next turn refuses it.
        rest = Part(rest, comma + 1);
    }
}

ValueProblem ParseAttractSeconds(std::string_view text, std::uint32_t& seconds) {
    // Zero parses as Whole and is refused apart; for NotWhole the test stops before it reads
    // seconds, which may be unset.
    if (ParseWhole(text, AttractLongestSeconds, seconds) != Number::Whole || seconds == 0) {
        return About(text, "is not a whole number of seconds from 1 to 3600");
    }
    return {};
}

}  // namespace vuv
