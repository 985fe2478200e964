/*
 * Turns the screensaver's command line into a SaverArgs. The words are first brought to the
 * two-dash form, then an OptionReader hands them over one by one, and a bad one ends the parsing
 * with Error set. Callers look at Error first, since other fields may already be filled by then.
 */
#include "app/saver_args.hpp"

#include <charconv>
#include <vector>

#include "app/common/option_reader.hpp"
#include "app/common/run_values_text.hpp"
#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr OptionSpec SaverOptionSpecs[] = {
    {"--window-id", true}, {"--root", false}, {"--attract", true, true}, {"--sound", false},
    {"--help", false},     {"-h", false},     {"--version", false},
};

// XScreenSaver's own hacks take their options with one dash.
std::string WithTwoDashes(const std::string& arg) {
    for (const std::string_view option : {"-window-id", "-root"}) {
        // The name must be the whole word or be followed by =, so -root=x gets its second dash and
        // -rooted is left alone.
        if (arg == option || (arg.starts_with(option) && arg[option.size()] == '=')) return "-" + arg;
    }
    return arg;
}

}  // namespace

bool ParseWindowId(std::string_view text, unsigned long& id) {
    int base = 10;
    // from_chars takes no 0x prefix, so it is cut off: 0x600008 is read as 600008 in base 16,
    // which is 6291464.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, id, base);
    // The whole text must be used up: 12ab stops at the a, and 0x alone leaves nothing to read. id
    // may have been changed even when this returns false.
    return !text.empty() && failure == std::errc() && stop == end && id != 0;
}

SaverArgs ParseSaverArgs(std::span<const std::string> args) {
    SaverArgs parsed;
    parsed.AttractSeconds = AttractDefaultSeconds;
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        words.push_back(optionsEnded ? arg : WithTwoDashes(arg));
        // Set after the word is added, so that the words behind -- keep their single dash.
        optionsEnded = optionsEnded || arg == "--";
    }
    OptionReader reader(words, SaverOptionSpecs);
    for (CommandArg arg; reader.Next(arg);) {
        if (arg.Name.empty()) {
            parsed.Error = "unexpected argument " + Quoted(arg.Value) + " (try --help)";
            return parsed;
        }
        if (arg.Name == "--window-id") {
            if (!ParseWindowId(arg.Value, parsed.WindowId)) {
                parsed.Error = "--window-id: not an X window id: " + Quoted(arg.Value);
                return parsed;
            }
            parsed.Target = SaverTarget::Window;
        } else if (arg.Name == "--root") {
            // --window-id wins over --root, whichever comes first.
            if (parsed.Target != SaverTarget::Window) parsed.Target = SaverTarget::Root;
        } else if (arg.Name == "--attract") {
            RunValues values;
            if (auto error = ParseAttractOption(arg, values)) {
                parsed.Error = "--attract: " + *error;
                return parsed;
            }
            parsed.AttractSeconds = values.AttractSeconds;
        } else if (arg.Name == "--sound") {
            parsed.Sound = true;
        } else if (arg.Name == "--version") {
            parsed.Request = SaverRequest::Version;
        } else {
            parsed.Request = SaverRequest::Help;
        }
    }
    // The reader keeps its own error, which is looked at once the loop is over.
    if (!reader.Error().empty()) parsed.Error = reader.Error() + " (try --help)";
    return parsed;
}

}  // namespace vuv
