#include "app/intro_args.hpp"

#include "app/message_text.hpp"

namespace vuv {

IntroArgs ParseIntroArgs(std::span<const std::string> args) {
    IntroArgs parsed;
    for (const std::string& arg : args) {
        if (arg == "--stats") {
            parsed.Stats = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.Request = IntroRequest::Help;
        } else if (arg == "--version") {
            parsed.Request = IntroRequest::Version;
        } else {
            parsed.Error = "unknown argument " + Quoted(arg) + " (try --help)";
            return parsed;
        }
    }
    return parsed;
}

}  // namespace vuv
