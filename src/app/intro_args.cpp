/*
 * Turns the intro's arguments into one IntroArgs, stopping at the first argument it cannot use and
 * leaving the reason in Error, which the caller must check before it trusts the other fields.
 */
#include "app/intro_args.hpp"

#include "app/common/option_reader.hpp"
#include "app/common/run_values_text.hpp"
#include "message/message_text.hpp"

namespace vuv {
namespace {

// The second flag on --attract marks its value as optional, for --attract alone as well as
// --attract=SECONDS.
constexpr OptionSpec IntroOptionSpecs[] = {
    {"--stats", false}, {"--attract", true, true}, {"--help", false}, {"-h", false}, {"--version", false}};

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
        } else if (arg.Name == "--attract") {
            RunValues values;
            // The shared parser fills a whole RunValues; only its seconds are carried over.
            if (auto error = ParseAttractOption(arg, values)) {
                parsed.Error = "--attract: " + *error;
                return parsed;
            }
            parsed.AttractSeconds = values.AttractSeconds;
        } else if (arg.Name == "--version") {
            parsed.Request = IntroRequest::Version;
        } else {
            // Both --help and -h end here. Parsing goes on, so of --help and --version the later
            // one wins.
            parsed.Request = IntroRequest::Help;
        }
    }
    if (!reader.Error().empty()) parsed.Error = reader.Error() + " (try --help)";
    return parsed;
}

}  // namespace vuv
