/*
 * Walks the argument words once, front to back, turning each into an option from the caller's
 * table or an operand. Next moves a shared index past one word, or two when a value follows
 * separately, and looks names up through Find. A false return means either the end or a failure,
 * so callers check Error() after the loop.
 */
#include "app/common/option_reader.hpp"

#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr std::string_view EndOfOptions = "--";

// "-" alone is an operand (standard input or output), as is anything not starting with '-'.
bool LooksLikeOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

}  // namespace

const OptionSpec* OptionReader::Find(std::string_view name) const {
    for (const OptionSpec& known : options_) {
        if (known.Name == name) return &known;
    }
    return nullptr;
}

bool OptionReader::Next(CommandArg& arg) {
    if (next_ >= args_.size()) return false;
    const std::string_view word = args_[next_++];
    if (!optionsEnded_ && word == EndOfOptions) {
        optionsEnded_ = true;
        // Recurses once at most: with the flag set, a second "--" is an operand.
        return Next(arg);
    }
    if (optionsEnded_ || !LooksLikeOption(word)) {
        arg = {{}, word, true};
        return true;
    }
    // Only "--" words split at '='; "-h=1" is looked up whole.
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    const OptionSpec* known = Find(name);
    if (known == nullptr) {
        error_ = "unknown option " + Quoted(name);
        return false;
    }
    if (equals != std::string_view::npos) {
        if (!known->TakesValue) {
            error_ = std::string(known->Name) + ": takes no value";
            return false;
        }
        arg = {known->Name, word.substr(equals + 1), true};
        return true;
    }
    if (!known->TakesValue || known->ValueOptional) {
        arg = {known->Name, {}};
        return true;
    }
    if (next_ >= args_.size()) {
        error_ = std::string(known->Name) + ": missing value";
        return false;
    }
    // The next word is taken unexamined, so a value may start with '-' or be "--" itself.
    arg = {known->Name, args_[next_++], true};
    return true;
}

}  // namespace vuv
