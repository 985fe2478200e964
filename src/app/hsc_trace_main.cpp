// hsc-trace: the OPL register writes an HSC module makes, tick by tick, from the own player or
// from AdPlug's, one line each, so the two can be compared byte for byte.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/option_reader.hpp"
#include "driver/exit_status.hpp"
#include "message/message_text.hpp"
#include "platform/music/module_tracer.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;
constexpr const char* Usage = "usage: hsc-trace [--player own|adplug] --ticks N FILE";
// What --help shows after the usage line.
constexpr const char* HelpBody =
    "       hsc-trace --help\n"
    "  --player own|adplug  the player to trace: the own (the default) or AdPlug's\n"
    "  --ticks N            play N ticks after loading the module FILE\n"
    "  --help               show this text\n"
    "Each OPL register write is one line on standard output. Exit status: 0 done, 1 a file\n"
    "that cannot be read or written or a module that would crash AdPlug's player, 2 a bad\n"
    "argument or a module the player refuses.\n";

// The flag beside each name tells whether the option takes a value: --player and --ticks do, the
// two spellings of help do not.
constexpr vuv::OptionSpec OptionSpecs[] = {{"--player", true}, {"--ticks", true}, {"--help", false}, {"-h", false}};

struct Options {
    vuv::TracePlayer Player = vuv::TracePlayer::Own;
    std::uint32_t Ticks = 0;
    std::string Path;
    bool HelpWanted = false;
};

// Hands the status straight back, so a caller can print its message and leave main in one return
// statement.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "hsc-trace: %s\n", message.c_str());
    return status;
}

// Empty on success, else what is wrong.
std::string Parse(const std::vector<std::string>& args, Options& options) {
    // Zero is a valid tick count, so options.Ticks cannot show whether --ticks was given; these
    // flags record it. With --ticks 0 the run prints only what loading the module put in the
    // trace.
    bool ticksGiven = false;
    bool pathGiven = false;
    vuv::OptionReader reader(args, OptionSpecs);
    for (vuv::CommandArg arg; reader.Next(arg);) {
        if (arg.Name == "--help" || arg.Name == "-h") {
            // Help ends the parse at once: what follows it is not looked at, and neither --ticks
            // nor FILE is then required. A bad argument before it still fails.
            options.HelpWanted = true;
            return {};
        }
        if (arg.Name == "--player") {
            if (arg.Value != "own" && arg.Value != "adplug") {
                return "--player takes own or adplug, not " + vuv::Quoted(arg.Value);
            }
            options.Player = arg.Value == "own" ? vuv::TracePlayer::Own : vuv::TracePlayer::AdPlug;
        } else if (arg.Name == "--ticks") {
            const std::string_view count = arg.Value;
            // For an unsigned target from_chars accepts digits only, so "-1" and "+5" fail, and
            // 4294967296 is reported as out of range. "12x" parses as 12 but leaves end at the x,
            // which the comparison with the end of the text catches.
            const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), options.Ticks);
            if (count.empty() || ec != std::errc{} || end != count.data() + count.size()) {
                return "--ticks takes a whole number of ticks, not " + vuv::Quoted(count);
            }
            ticksGiven = true;
        } else if (!pathGiven) {
            // The named options are dealt with above, so what arrives here is the module's path; a
            // second one is refused rather than replacing the first.
            options.Path = arg.Value;
            pathGiven = true;
        } else {
            return "one FILE only";
        }
    }
    // Asked before the two checks for missing arguments, so that the reader's own complaint is
    // reported first and not hidden behind "FILE is missing".
    if (!reader.Error().empty()) return reader.Error();
    if (!ticksGiven) return "--ticks N is missing";
    if (!pathGiven) return "FILE is missing";
    return {};
}

// At most one byte more than the longest module: enough to tell that a file is too long.
bool ReadModule(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // errno is turned into text right after fopen, before another library call can change it.
        error = std::strerror(errno);
        return false;
    }
    bytes.resize(vuv::HscMaxModuleBytes + 1);
    // Shrinks the buffer to the bytes that fread delivered. A short count can mean the end of the
    // file or a failure, so ferror decides, and it has to be asked before fclose ends the stream's
    // life.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "read error";
    return !failed;
}

// Moves the collected lines to stdout and empties the text, so the next call writes only what was
// added since. True means stdio took the bytes; as it may still hold them in its buffer, a full
// disk can show up as late as the fflush in main.
bool Flush(vuv::OplTrace& trace) {
    std::string& text = trace.Text();
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    text.clear();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    if (const std::string error = Parse(args, options); !error.empty()) {
        return Fail(ExitBadArguments, error + " (" + Usage + ")");
    }
    // Comes before the module is read, because after --help options.Path may be empty.
    if (options.HelpWanted) {
        std::printf("%s\n%s", Usage, HelpBody);
        return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
    }
    std::vector<std::uint8_t> module;
    if (std::string error; !ReadModule(options.Path, module, error)) {
        return Fail(ExitFailed, "cannot read " + vuv::Quoted(options.Path) + ": " + error);
    }
    vuv::ModuleTracer tracer(options.Player);
    if (const std::string reason = tracer.Load(module); !reason.empty()) {
        return Fail(ExitBadArguments, vuv::Quoted(options.Path) + ": " + reason);
    }
    // Writes out what loading left in the trace before the first tick adds to it.
    bool written = Flush(tracer.Trace());
    // Ticks count from 1, so the number in the message below is the one the user would count. A
    // failed write ends the loop early and is reported after it.
    for (std::uint32_t tick = 1; written && tick <= options.Ticks; ++tick) {
        if (!tracer.Tick()) {
            // Pushes out the lines of the ticks already played before the message goes to stderr;
            // whatever the failed tick left in the trace is not written.
            std::fflush(stdout);
            return Fail(ExitFailed, vuv::Quoted(options.Path) + ": tick " + std::to_string(tick) +
                                        ": the order list leads to no pattern, where AdPlug's player reads "
                                        "outside its pattern table; stopped before it");
        }
        written = Flush(tracer.Trace());
    }
    // The flush is part of the result: an error on buffered output appears only here, and without
    // the check a cut-off trace would end with status 0.
    if (!written || std::fflush(stdout) != 0) return Fail(ExitFailed, "cannot write the trace");
    return ExitOk;
}
