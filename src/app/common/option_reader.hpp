#pragma once
// How every program of the project reads its command line, the GNU way: --name VALUE or
// --name=VALUE (only the latter for an optional value, --name[=VALUE]), "--" ends the options,
// and any other word is an operand.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vuv {

struct OptionSpec {
    std::string_view Name;  // as written, "--frames" or "-h"
    bool TakesValue;
    bool ValueOptional = false;  // with TakesValue: given only as --name=VALUE
};

// One word or pair of words of the command line.
struct CommandArg {
    std::string_view Name;    // the option as its table names it; empty for an operand
    std::string_view Value;   // the option's value, or the operand
    bool ValueGiven = false;  // an option's value was given (--name= gives an empty one)
};

class OptionReader {
public:
    // args must outlive the reader and what it gives back.
    OptionReader(std::span<const std::string> args, std::span<const OptionSpec> options)
        : args_(args), options_(options) {}

    // The next option or operand, in the order given: false at the end, and false with Error()
    // set (one line naming the option; a word from the command line quoted) when the next one
    // is not understood.
    bool Next(CommandArg& arg);
    const std::string& Error() const { return error_; }

private:
    const OptionSpec* Find(std::string_view name) const;

    std::span<const std::string> args_;
    std::span<const OptionSpec> options_;
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    std::string error_;
};

}  // namespace vuv
