/*
 * Compiles the text of a tune into a fixed-size module image that holds instrument records, an
 * order list and pattern cells. ReadSource hands over the lines one by one, and Compiler::Item
 * picks a handler by the first word. The handlers write straight into the image, except for order
 * entries, which are collected and copied in at the end. Order matters in the source: an
 * instrument must be defined before a cell names it, and operator, voice and row lines belong to
 * the instrument or pattern opened last. A failed check throws through Fail, which ends the
 * compile with a line number and no bytes.
 */
#include "tune_compiler.hpp"

#include <array>
#include <map>
#include <optional>

#include "data/hsc_layout.hpp"
#include "source_reader.hpp"

namespace vuv::tools {
namespace {

using namespace vuv::hsc;

// The loader stores the key-scale level with bits 7-6 swapped for values 1 and 3; storing the
// swapped value gives the chip the level that was asked for.
constexpr std::array<std::uint8_t, 4> StoredKsl = {0, 3, 2, 1};
constexpr int SemitonesPerOctave = 12;
// One past the last valid index, so it can never equal a real instrument number.
constexpr std::size_t NoInstrument = InstrumentCount;

// A number from lowest to highest, or a message naming what it was meant to be.
int NumberIn(std::string_view text, int lowest, int highest, std::string_view what) {
    const std::optional<int> value = ParseNumber(text, lowest, highest);
    if (!value) {
        Fail(std::string(what) + " " + Quoted(text) + " is not a number from " + std::to_string(lowest) + " to " +
             std::to_string(highest));
    }
    // Fail does not return, so a value is present here.
    return *value;
}

// The position of a letter in Letters is its semitone, with dashes filling the places of the
// sharps: D is 2, F is 5. D#5 thus gives 5 * 12 + 2 + 1 = 63.
std::uint8_t ParseNote(std::string_view text) {
    if (text == "---") return NoteNone;
    if (text == "off") return NoteKeyOff;
    static constexpr std::string_view Letters = "C-D-EF-G-A-B";  // semitone of each letter
    const std::size_t letter = text.size() == 3 ? Letters.find(text[0]) : std::string_view::npos;
    const bool sharp = text.size() == 3 && text[1] == '#';
    // A dash as the first character has to be refused by name, because find would match the dashes
    // inside Letters. A text of the wrong length has already set letter to npos, so the short
    // circuit keeps text[1] and text[2] from being read.
    if (letter == std::string_view::npos || text[0] == '-' || (!sharp && text[1] != '-') || text[2] < '0' ||
        text[2] > '8') {
        Fail("unknown note " + Quoted(text) + " (C-4, D#5, --- or off)");
    }
    // Note byte n sounds as MIDI note n + 12, so C-4 (MIDI 60) is byte 48.
    const int value = (text[2] - '0') * SemitonesPerOctave + static_cast<int>(letter) + (sharp ? 1 : 0);
    // E# and B# would otherwise compute to the bytes of F and the next C. C-0 computes to 0, the
    // byte that "---" stands for, so it cannot be a note.
    if (value < NoteLowest || value > NoteHighest || (sharp && (text[0] == 'E' || text[0] == 'B'))) {
        Fail("note " + Quoted(text) + " is outside C#0 to C-8 or not a note");
    }
    return static_cast<std::uint8_t>(value);
}

std::uint8_t ParseEffect(std::string_view text) {
    constexpr int EffectDigits = 2;
    constexpr int Hex = 16;
    if (text == "..") return 0;
    const std::optional<int> value = ParseNumber(text, 0, 0xFF, Hex);
    // The length is checked as well as the value, since "1" is a number in range but not two
    // digits.
    if (text.size() != EffectDigits || !value) Fail("effect " + Quoted(text) + " is not two hex digits or ..");
    return static_cast<std::uint8_t>(*value);
}

// Everything starts at 0, so a key that a line leaves out counts as 0.
struct Operator {
    int Mult = 0, Level = 0, Ksl = 0, Attack = 0, Decay = 0, Sustain = 0, Release = 0, Wave = 0;
    int Tremolo = 0, Vibrato = 0, Sustained = 0, Ksr = 0;
};

// The member pointer lets one loop in ParseOperator check and store any of the settings.
struct Field {
    std::string_view Key;
    int Highest;
    int Operator::*Member;
};

// The limits equal the widths of the bit fields the values are packed into: 63 for six bits, 15
// for four, 3 for two, 1 for one. The packing code does not mask, so a higher limit would spill
// into the neighbouring field.
constexpr Field OperatorFields[] = {
    {"mult", 15, &Operator::Mult},       {"level", 63, &Operator::Level},        {"ksl", 3, &Operator::Ksl},
    {"attack", 15, &Operator::Attack},   {"decay", 15, &Operator::Decay},        {"sustain", 15, &Operator::Sustain},
    {"release", 15, &Operator::Release}, {"wave", 3, &Operator::Wave},           {"tremolo", 1, &Operator::Tremolo},
    {"vibrato", 1, &Operator::Vibrato},  {"sustained", 1, &Operator::Sustained}, {"ksr", 1, &Operator::Ksr},
};

// The KEY=VALUE settings after a line's first word, each key at most once.
std::vector<std::pair<std::string_view, std::string_view>> Settings(const std::vector<std::string_view>& words) {
    std::vector<std::pair<std::string_view, std::string_view>> settings;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t equals = word.find('=');
        // Refuses "=3" for its empty key. Only the first '=' splits the word; whatever follows it
        // is left for the caller to judge.
        if (equals == std::string_view::npos || equals == 0) Fail(Quoted(word) + " is not KEY=VALUE");
        const std::string_view key = word.substr(0, equals);
        for (const auto& [given, value] : settings) {
            if (given == key) Fail(Quoted(key) + " is given twice");
        }
        settings.emplace_back(key, word.substr(equals + 1));
    }
    return settings;
}

Operator ParseOperator(const std::vector<std::string_view>& words) {
    Operator op;
    for (const auto& [key, value] : Settings(words)) {
        const Field* field = nullptr;
        for (const Field& f : OperatorFields) {
            if (f.Key == key) field = &f;
        }
        if (field == nullptr) Fail("unknown operator field " + Quoted(key));
        // The key doubles as the name in the message, as in "level '64' is not a number from 0 to
        // 63".
        op.*(field->Member) = NumberIn(value, 0, field->Highest, key);
    }
    return op;
}

// Four flags above a four-bit multiplier: tremolo=1 sustained=1 mult=3 gives 80h + 20h + 3 = A3h.
std::uint8_t CharacterByte(const Operator& op) {
    return static_cast<std::uint8_t>(op.Tremolo << 7 | op.Vibrato << 6 | op.Sustained << 5 | op.Ksr << 4 | op.Mult);
}

// Fills bytes 0 to 7, 9 and 10 of the record. Bytes 8 and 11 belong to StoreVoice, so the two can
// run in either order without disturbing each other.
void StoreOperators(std::uint8_t* record, const Operator& carrier, const Operator& modulator) {
    const Operator* ops[] = {&carrier, &modulator};
    for (int i = 0; i < 2; ++i) {  // each register pair holds the carrier first
        const Operator& op = *ops[i];
        record[0 + i] = CharacterByte(op);
        // With ksl=1 and level=20 the stored level bits are 3, so the byte is C0h + 14h = D4h.
        record[2 + i] = static_cast<std::uint8_t>(StoredKsl[static_cast<std::size_t>(op.Ksl)] << 6 | op.Level);
        record[4 + i] = static_cast<std::uint8_t>(op.Attack << 4 | op.Decay);
        record[6 + i] = static_cast<std::uint8_t>(op.Sustain << 4 | op.Release);
        record[9 + i] = static_cast<std::uint8_t>(op.Wave);
    }
}

// Writes both of its bytes each time, with 0 for keys not given, so a second voice line replaces
// the first one entirely.
void StoreVoice(std::uint8_t* record, const std::vector<std::string_view>& words) {
    int feedback = 0, connection = 0, finetune = 0;
    for (const auto& [key, value] : Settings(words)) {
        if (key == "feedback") {
            feedback = NumberIn(value, 0, 7, key);
        } else if (key == "finetune") {
            finetune = NumberIn(value, 0, 15, key);
        } else if (key == "connection") {
            if (value != "fm" && value != "add") Fail("connection must be fm or add");
            connection = value == "add" ? 1 : 0;
        } else {
            Fail("unknown voice field " + Quoted(key));
        }
    }
    // Connection is the lowest bit with feedback above it: feedback=5 connection=add gives 5 * 2 +
    // 1 = 11.
    record[8] = static_cast<std::uint8_t>(feedback << 1 | connection);
    record[11] = static_cast<std::uint8_t>(finetune << 4);  // the loader keeps the high nibble
}

// Holds the state of one compile. Nothing resets it, so an object is good for a single Run.
class Compiler {
public:
    AssetResult Run(std::string_view source) {
        return ReadSource(
            source,
            [this](int, std::string_view line) {
                const std::string_view text = Content(line);
                const std::vector<std::string_view> words = SplitWords(text);
                // Blank and comment lines have no words and are skipped here, so they may stand
                // between the rows of a pattern without closing it.
                if (!words.empty()) Item(words, text);
            },
            [this] {
                // No further item follows the last pattern to close it. Without this call its rows
                // would not be recorded, and Finish would call it missing.
                ClosePattern();
                Finish();
                return bytes_;
            });
    }

private:
    void Item(const std::vector<std::string_view>& words, std::string_view text) {
        const std::string_view head = words[0];
        const bool row = head.front() >= '0' && head.front() <= '9';
        // Anything but a row ends the open pattern. This happens before the item itself is looked
        // at, so a pattern that is too short is reported at the line of the item after it.
        if (!row) ClosePattern();
        if (head == "instrument") {
            StartInstrument(words);
        } else if (head == "carrier" || head == "modulator" || head == "voice") {
            if (instrument_ == NoInstrument) Fail(Quoted(head) + " outside an instrument");
            std::uint8_t* record = bytes_.data() + instrument_ * InstrumentBytes;
            if (head == "voice") {
                StoreVoice(record, words);
            } else {
                (head == "carrier" ? carrier_ : modulator_) = ParseOperator(words);
                // Either line packs both operators again. The other one is still zero or comes
                // from an earlier line, so carrier and modulator may be given in either order.
                StoreOperators(record, carrier_, modulator_);
            }
        } else if (head == "order") {
            // An order line ends the current instrument. Several order lines add up to one list.
            instrument_ = NoInstrument;
            if (words.size() == 1) Fail("write 'order PATTERN...'");
            for (std::size_t i = 1; i < words.size(); ++i) AddOrder(words[i]);
        } else if (head == "pattern") {
            StartPattern(words);
        } else if (row) {
            Row(text);
        } else {
            Fail("unknown item " + Quoted(head));
        }
    }

    void StartInstrument(const std::vector<std::string_view>& words) {
        if (words.size() != 3) Fail("write 'instrument NUMBER NAME'");
        const int number = NumberIn(words[1], 0, static_cast<int>(InstrumentCount) - 1, "instrument");
        const std::string name(words[2]);
        // The map is keyed by name, so a number already taken has to be searched for; the emplace
        // below catches a name already taken.
        for (const auto& [known, index] : instruments_) {
            if (static_cast<int>(index) == number) Fail("instrument " + std::to_string(number) + " is defined twice");
        }
        if (!instruments_.emplace(name, static_cast<std::size_t>(number)).second) {
            Fail("instrument name " + Quoted(name) + " is used twice");
        }
        instrument_ = static_cast<std::size_t>(number);
        // Without this reset, an instrument that gives only one operator line would get the other
        // operator from the instrument before it.
        carrier_ = {};
        modulator_ = {};
    }

    void AddOrder(std::string_view word) {
        // Finish copies the list without a check of its own, so this limit is what bounds that
        // copy.
        if (orders_.size() == MaxOrderEntries) {
            Fail("more than " + std::to_string(MaxOrderEntries) + " order entries");
        }
        const int pattern = NumberIn(word, 0, static_cast<int>(PatternCount) - 1, "order entry: pattern");
        orders_.push_back(static_cast<std::uint8_t>(pattern));
    }

    void StartPattern(const std::vector<std::string_view>& words) {
        instrument_ = NoInstrument;
        if (words.size() != 2) Fail("write 'pattern NUMBER'");
        const int number = NumberIn(words[1], 0, static_cast<int>(PatternCount) - 1, "pattern");
        // Set only by ClosePattern, which Item has already called for this line, so even a repeat
        // of the pattern directly above is noticed.
        if (patternRows_[static_cast<std::size_t>(number)] != 0) {
            Fail("pattern " + std::to_string(number) + " is defined twice");
        }
        pattern_ = static_cast<std::size_t>(number);
        rows_ = 0;
    }

    void Row(std::string_view text) {
        if (pattern_ == PatternCount) Fail("a row outside a pattern");
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = text.find('|', start);
            // The last field runs to the end of the text. Fields are one more than the bars: the
            // row number comes first, then one field for each channel.
            fields.push_back(text.substr(start, bar == std::string_view::npos ? text.npos : bar - start));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        const std::vector<std::string_view> number = SplitWords(fields[0]);
        if (number.size() != 1) Fail("a row starts with its number, then '|'");
        const int row = NumberIn(number[0], 0, static_cast<int>(RowCount) - 1, "row");
        // Rows must count up from 0 without a gap. Once rows_ has reached RowCount no accepted
        // number can equal it, so a surplus row fails here and CellOffset is not called with a row
        // beyond the pattern.
        if (static_cast<std::size_t>(row) != rows_) {
            Fail("row " + std::to_string(row) + " where row " + std::to_string(rows_) + " was due");
        }
        if (fields.size() != ChannelCount + 1) {
            Fail("row " + std::to_string(row) + " has " + std::to_string(fields.size() - 1) + " cells, needs " +
                 std::to_string(ChannelCount));
        }
        for (std::size_t channel = 0; channel < ChannelCount; ++channel) {
            Cell(SplitWords(fields[channel + 1]), bytes_.data() + CellOffset(pattern_, rows_, channel), channel);
        }
        ++rows_;
    }

    void Cell(const std::vector<std::string_view>& words, std::uint8_t* cell, std::size_t channel) {
        if (words.size() != 2) {
            Fail("channel " + std::to_string(channel) + ": a cell is a note and an effect, e.g. 'C-4 ..'");
        }
        if (words[0] == "ins") {
            const auto found = instruments_.find(std::string(words[1]));
            if (found == instruments_.end()) Fail("unknown instrument " + Quoted(words[1]));
            // The instrument number takes the place of the effect, so a cell that selects an
            // instrument has neither a note nor an effect. The name must come from an earlier
            // line.
            cell[0] = NoteInstrument;
            cell[1] = static_cast<std::uint8_t>(found->second);
            return;
        }
        cell[0] = ParseNote(words[0]);
        cell[1] = ParseEffect(words[1]);
    }

    // Does nothing when no pattern is open, so it can be called for each item. A pattern line
    // without rows fails here too, as rows_ is still 0.
    void ClosePattern() {
        if (pattern_ == PatternCount) return;
        if (rows_ != RowCount) {
            Fail("pattern " + std::to_string(pattern_) + " has " + std::to_string(rows_) + " rows, needs " +
                 std::to_string(RowCount));
        }
        patternRows_[pattern_] = RowCount;
        pattern_ = PatternCount;
    }

    // Demands every pattern, even one that the order list does not use.
    void Finish() {
        for (std::size_t p = 0; p < PatternCount; ++p) {
            if (patternRows_[p] == 0) Fail("pattern " + std::to_string(p) + " is missing");
        }
        // An empty order list makes the player index pattern FFh on its first row.
        if (orders_.empty()) Fail("the order list is empty");
        // Overwrites only the entries given; the places behind them keep the OrderEnd from
        // InitialBytes.
        std::copy(orders_.begin(), orders_.end(), bytes_.begin() + OrderOffset);
    }

    std::vector<std::uint8_t> bytes_ = InitialBytes();
    std::map<std::string, std::size_t> instruments_;
    std::vector<std::uint8_t> orders_;
    // 0 until a pattern has been closed complete, then RowCount.
    std::array<std::size_t, PatternCount> patternRows_{};
    std::size_t instrument_ = NoInstrument;
    // Kept between lines because StoreOperators needs both at once.
    Operator carrier_, modulator_;
    std::size_t pattern_ = PatternCount;  // PatternCount: not in a pattern
    // Rows taken so far in the open pattern, which is also the row number due next.
    std::size_t rows_ = 0;

    static std::vector<std::uint8_t> InitialBytes() {
        std::vector<std::uint8_t> bytes(ModuleBytes, 0);
        // The order area cannot start as zero like the rest, because 0 is a valid pattern number.
        std::fill_n(bytes.begin() + OrderOffset, OrderBytes, OrderEnd);
        return bytes;
    }
};

}  // namespace

AssetResult CompileTune(std::string_view source) { return Compiler{}.Run(source); }

}  // namespace vuv::tools
