/*
 * Turns a line-based text description of HSC modules into the byte images the tests play or
 * inspect. Parsing first collects each module as a sparse description (instruments, order bytes,
 * cells by offset); only when the whole text is read does Build lay each one out as bytes,
 * together with the instruments shared by all modules. The helpers report bad input by throwing
 * std::invalid_argument, which ParseHscModules turns into a std::runtime_error with the line
 * number. The fixture file is parsed once, on first use, and its modules are then handed out by
 * reference.
 */
#include "support/hsc_fixture.hpp"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "music/hsc_player.hpp"

namespace vuv::test {
namespace {

using Record = std::array<std::uint8_t, hsc::InstrumentBytes>;

// What the text has said about one module so far. Its size is not fixed until Build, so the
// "patterns" and "extra" lines may come after the rows that need them.
struct Module {
    std::size_t Patterns = 1;
    // Zero bytes appended after the last pattern, for a file whose length is not a whole number of
    // patterns.
    std::size_t Extra = 0;
    std::map<std::size_t, Record> Instruments;
    std::vector<std::uint8_t> Orders;
    // Rows over the same cell replace each other here, note and effect together, so a range can be
    // filled first and single rows changed after it.
    std::map<std::size_t, std::array<std::uint8_t, 2>> Cells;  // by offset in the file
};

// Only spaces separate words, and runs of them count as one. The results are views into text,
// which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A comment starts with a '#' that begins a word; the one in C#4 is part of a note.
std::string_view WithoutComment(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ')) return text.substr(0, i);
    }
    return text;
}

// The whole word must be digits of the base: an empty word, a sign, a 0x prefix, trailing
// characters or a value above highest throws.
unsigned Number(std::string_view word, int base, unsigned highest) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || value > highest) {
        throw std::invalid_argument("'" + std::string(word) + "' is not a number up to " + std::to_string(highest));
    }
    return value;
}

std::uint8_t Hex(std::string_view word) { return static_cast<std::uint8_t>(Number(word, 16, 0xFF)); }

// The fixed words are tried first, then xHH for a raw byte, then a note such as C#4, which gives 4
// * 12 + 0 + 1 = 49.
std::uint8_t Note(std::string_view word) {
    if (word == "---") return hsc::NoteNone;
    if (word == "off") return hsc::NoteKeyOff;
    if (word == "ins") return hsc::NoteInstrument;
    if (word.size() == 3 && word[0] == 'x') return Hex(word.substr(1));
    // A letter's position is its semitone within the octave: C is 0, E is 4, F is 5, B is 11. The
    // dashes stand for the black keys, so a word that starts with a dash would be found here too
    // and is refused separately below.
    static constexpr std::string_view Letters = "C-D-EF-G-A-B";
    const std::size_t letter = word.size() == 3 ? Letters.find(word[0]) : std::string_view::npos;
    if (letter == std::string_view::npos || word[0] == '-' || (word[1] != '-' && word[1] != '#')) {
        throw std::invalid_argument("unknown note '" + std::string(word) + "'");
    }
    // As in the tune source: byte n sounds as MIDI note n + 12, so C-4 is byte 48.
    return static_cast<std::uint8_t>(Number(word.substr(2), 10, 8) * 12 + letter + (word[1] == '#' ? 1 : 0));
}

struct Span {
    unsigned First, Last;
};

// N or N-M.
Span Range(std::string_view word, unsigned highest) {
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos) {
        const unsigned only = Number(word, 10, highest);
        return {only, only};
    }
    const Span span{Number(word.substr(0, dash), 10, highest), Number(word.substr(dash + 1), 10, highest)};
    if (span.Last < span.First) throw std::invalid_argument("a range runs upwards");
    return span;
}

// Takes a line such as "0-1.8 | 2 C-4 ..", which puts note byte 48 with effect 0 into channel 2 of
// row 8 in patterns 0 and 1. Pattern numbers are held only against the format's limit here;
// whether the module is long enough is checked in Build.
void Row(Module& module, std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        // The text after the last bar is a field as well, so a bar at the end of a line leaves an
        // empty cell, which is refused below.
        fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    const std::vector<std::string_view> position = Words(fields[0]);
    const std::size_t dot = position.size() == 1 ? position[0].find('.') : std::string_view::npos;
    if (dot == std::string_view::npos) throw std::invalid_argument("a row starts with PATTERN.ROW");
    const Span patterns = Range(position[0].substr(0, dot), HscMaxPatterns - 1);
    const Span rows = Range(position[0].substr(dot + 1), hsc::RowCount - 1);
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::vector<std::string_view> cell = Words(fields[i]);
        if (cell.size() != 3) throw std::invalid_argument("a cell is CHANNEL NOTE EFFECT");
        const unsigned channel = Number(cell[0], 10, hsc::ChannelCount - 1);
        const std::uint8_t effect = cell[2] == ".." ? 0 : Hex(cell[2]);
        for (unsigned pattern = patterns.First; pattern <= patterns.Last; ++pattern) {
            for (unsigned row = rows.First; row <= rows.Last; ++row) {
                module.Cells[hsc::CellOffset(pattern, row, channel)] = {Note(cell[1]), effect};
            }
        }
    }
}

std::vector<std::uint8_t> Build(const Module& module, const std::map<std::size_t, Record>& common) {
    std::vector<std::uint8_t> bytes(hsc::PatternOffset + module.Patterns * hsc::PatternBytes + module.Extra, 0);
    // The module's own instruments are copied second, so they replace common ones of the same
    // number.
    for (const auto* records : {&common, &module.Instruments}) {
        for (const auto& [number, record] : *records) {
            std::copy(record.begin(), record.end(), bytes.begin() + static_cast<long>(number * hsc::InstrumentBytes));
        }
    }
    // The whole order list is first filled with the end mark, so a list shorter than OrderBytes is
    // terminated; one that fills it has no mark.
    std::fill_n(bytes.begin() + hsc::OrderOffset, hsc::OrderBytes, hsc::OrderEnd);
    std::copy(module.Orders.begin(), module.Orders.end(), bytes.begin() + hsc::OrderOffset);
    for (const auto& [offset, cell] : module.Cells) {
        // A cell is two bytes, so its second byte must also lie inside the module. With "patterns
        // 1", a row in pattern 1 ends up here unless "extra" reaches it.
        if (offset + 1 >= bytes.size()) throw std::invalid_argument("a cell past the module's end");
        bytes[offset] = cell[0];
        bytes[offset + 1] = cell[1];
    }
    return bytes;
}

}  // namespace

HscModules ParseHscModules(std::string_view text) {
    std::map<std::size_t, Record> common;
    std::vector<std::pair<std::string, Module>> modules;
    int number = 0;
    std::istringstream lines{std::string(text)};
    try {
        for (std::string line; std::getline(lines, line);) {
            ++number;
            std::string_view content(line);
            content = WithoutComment(content);
            const std::vector<std::string_view> words = Words(content);
            if (words.empty()) continue;
            // Looked up again for each line, because adding a module can move the earlier ones in
            // the vector. It is null until the first "module" line, and instruments met by then go
            // to common.
            Module* module = modules.empty() ? nullptr : &modules.back().second;
            if (words[0] == "module" && words.size() == 2) {
                modules.emplace_back(std::string(words[1]), Module{});
            } else if (words[0] == "instrument" && words.size() == 2 + hsc::InstrumentBytes) {
                Record record;
                for (std::size_t i = 0; i < record.size(); ++i) record[i] = Hex(words[2 + i]);
                (module ? module->Instruments : common)[Number(words[1], 10, 127)] = record;
            } else if (module == nullptr) {
                throw std::invalid_argument("only instruments come before the first module");
            } else if (words[0] == "patterns" && words.size() == 2) {
                module->Patterns = Number(words[1], 10, 60);
            } else if (words[0] == "extra" && words.size() == 2) {
                module->Extra = Number(words[1], 10, hsc::PatternBytes);
            } else if (words[0] == "order" && words.size() > 1) {
                // Order lines add up: a second one continues the list.
                for (std::size_t i = 1; i < words.size(); ++i) module->Orders.push_back(Hex(words[i]));
                if (module->Orders.size() > hsc::OrderBytes) throw std::invalid_argument("too many order bytes");
            } else if (words[0].find('.') != std::string_view::npos) {
                Row(*module, content);
            } else {
                throw std::invalid_argument("unknown item '" + std::string(words[0]) + "'");
            }
        }
        HscModules built;
        for (const auto& [name, module] : modules) {
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // name is noticed.
            if (!built.emplace(name, Build(module, common)).second) {
                throw std::invalid_argument("module " + name + " is defined twice");
            }
        }
        return built;
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error("hsc_modules.txt:" + std::to_string(number) + ": " + error.what());
    }
}

const HscModules& HscFixtures() {
    static const HscModules modules = [] {
        // A file that cannot be opened reads as empty text and gives no modules, so the failure
        // shows in HscFixture as an unknown name.
        std::ifstream in(VUV_SOURCE_DIR "/tests/support/hsc_modules.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return ParseHscModules(text.str());
    }();
    return modules;
}

// The reference points into the static map and stays valid for later calls.
const std::vector<std::uint8_t>& HscFixture(std::string_view name) {
    const auto found = HscFixtures().find(name);
    if (found == HscFixtures().end()) throw std::runtime_error("no fixture module " + std::string(name));
    return found->second;
}

}  // namespace vuv::test
