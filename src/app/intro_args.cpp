/*
 * Folds the options that OptionReader yields into one IntroArgs, stopping at the first operand or
 * bad option; when --help and --version are both given, the later wins.
 */
#include "app/intro_args.hpp"

#include "app/option_reader.hpp"
#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr OptionSpec IntroOptionSpecs[] = {{"--stats", false}, {"--help", false}, {"-h", false}, {"--version", false}};

}  // namespace

IntroArgs ParseIntroArgs(std::span<const std::string> args) {
    IntroArgs parsed;
    OptionReader reader(args, IntroOptionSpecs);
    for (CommandArg arg; reader.Next(arg);) {
        if (arg.Name.empty()) {
            parsed.Error = "unexpected argument " + Quoted(arg.Value) + " (try --help)";
            return parsed;
        }
        if (arg.Name == "--stats") {
            parsed.Stats = true;
        } else if (arg.Name == "--version") {
            parsed.Request = IntroRequest::Version;
        } else {
            parsed.Request = IntroRequest::Help;
        }
    }
    // Next returns false at the end and on a bad option alike, so only Error tells whether the
    // loop stopped early.
    if (!reader.Error().empty()) parsed.Error = reader.Error() + " (try --help)";
    return parsed;
}

}  // namespace vuv
