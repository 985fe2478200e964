// hsc-trace as its users run it: both players on the shipped tune and a fixture, the line
// format, the tick limit, and every way it refuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <span>
#include <sstream>

#include "data/music_module.hpp"
#include "support/hostile_text.hpp"
#include "support/hsc_fixture.hpp"
#include "support/process_runner.hpp"

namespace vuv::test {
namespace {

const std::string Tracer = VUV_HSC_TRACE;
// The tune's 38 orders of 64 rows at two ticks a row.
constexpr int PassTicks = 38 * 64 * 2;

// Writes the bytes into the scratch directory and returns the path. The stream is a temporary, so
// the file is flushed and closed at the end of that statement, before a tool run opens it.
std::string WriteModule(const ScratchDir& scratch, const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::string path = (scratch / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

ProcessResult Trace(const ScratchDir& scratch, const std::string& player, int ticks, const std::string& path) {
    return test::Run(Tracer, {"--player", player, "--ticks", std::to_string(ticks), path}, scratch);
}

// getline drops the newline and a final one adds no empty line, so back() is the last line of the
// trace.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Reads the number before the first space; stoul throws on a line that does not start with one.
unsigned long TickOf(const std::string& line) { return std::stoul(line.substr(0, line.find(' '))); }

std::vector<std::string> LinesOfTick(const std::string& text, unsigned long tick) {
    std::vector<std::string> lines = Lines(text);
    std::erase_if(lines, [tick](const std::string& line) { return TickOf(line) != tick; });
    return lines;
}

TEST(HscTrace, ShippedTuneTwoPassesAndMoreIsTheSameFromBothPlayers) {
    ScratchDir scratch;
    const std::string tune = WriteModule(scratch, "tune.hsc", MusicModule);
    // 9828 ticks: two passes of 4864 and 100 ticks of a third, so the players are also compared
    // where the tune starts again. Tick 0 is the rewind and the ticks asked for follow it; the
    // last, 9828, is even and plays no row, so the last line belongs to 9827.
    constexpr int Ticks = 2 * PassTicks + 100;
    const ProcessResult own = Trace(scratch, "own", Ticks, tune);
    const ProcessResult adplug = Trace(scratch, "adplug", Ticks, tune);
    ASSERT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(adplug.status, 0) << adplug.err;
    EXPECT_EQ(own.err, "");
    // Two empty traces would be equal too, and back() below needs a line.
    ASSERT_FALSE(own.out.empty());
    EXPECT_TRUE(own.out == adplug.out) << "the traces differ";  // megabytes: no dump of both
    const std::vector<std::string> lines = Lines(own.out);
    EXPECT_EQ(TickOf(lines.back()), static_cast<unsigned long>(Ticks - 1)) << "rows play on odd ticks";
}

TEST(HscTrace, LinesAreTickRegisterValueInOrderAndStopAfterTheLastTick) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "nine.hsc", HscFixture("nine-channels"));
    // With 0 ticks only the rewind is traced, all of it numbered 0; with 3 the rows at ticks 1 and
    // 3 follow.
    for (const int ticks : {0, 3}) {
        SCOPED_TRACE(ticks);
        const ProcessResult result = Trace(scratch, "own", ticks, path);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "0 reset");
        EXPECT_EQ(lines[1], "0 01 20");
        // A tick without leading zeros, then register and value as two lowercase hex digits each,
        // or the word reset.
        const std::regex format("(0|[1-9][0-9]*) ([0-9a-f]{2} [0-9a-f]{2}|reset)");
        unsigned long last = 0;
        for (const std::string& line : lines) {
            ASSERT_TRUE(std::regex_match(line, format)) << line;
            ASSERT_GE(TickOf(line), last) << line;
            last = TickOf(line);
        }
        EXPECT_EQ(last, static_cast<unsigned long>(ticks)) << "rows play at ticks 1 and 3";
    }
    EXPECT_EQ(Trace(scratch, "own", 3, path).out, test::Run(Tracer, {"--ticks", "3", path}, scratch).out)
        << "own is the default";
}

TEST(HscTrace, FixtureIsTheSameFromBothPlayers) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "rhythm.hsc", HscFixture("rhythm"));
    const ProcessResult own = Trace(scratch, "own", 500, path);
    ASSERT_EQ(own.status, 0) << own.err;
    // Equal traces could both lack the write, so one known line is looked for. The newline before
    // the 3 ties it to the line's start; without it a line of tick 13 would do as well.
    EXPECT_NE(own.out.find("\n3 bd 33\n"), std::string::npos);
    EXPECT_EQ(own.out, Trace(scratch, "adplug", 500, path).out);
}

TEST(HscTrace, RefusedModuleGivesOneLineAndStatusTwo) {
    ScratchDir scratch;
    for (const char* name : {"too-short", "too-long"}) {
        const std::string path = WriteModule(scratch, std::string(name) + ".hsc", HscFixture(name));
        // Both players must refuse alike, and the empty output shows that not even the rewind was
        // traced.
        for (const char* player : {"own", "adplug"}) {
            SCOPED_TRACE(std::string(name) + " " + player);
            const ProcessResult result = Trace(scratch, player, 10, path);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(std::string(name) == "too-short" ? "shorter" : "longer"), std::string::npos)
                << result.err;
        }
    }
}

TEST(HscTrace, BadArgumentsAndUnreadableFilesGiveOneLine) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "tune.hsc", MusicModule);
    // Each run must end with Status and a single line on stderr that holds Named. Refused
    // arguments give 2, a FILE that cannot be read gives 1. Where only a path follows --ticks, it
    // is taken as the tick count. The directory's reason includes the quote that closes its name,
    // so the name must come just before it.
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Named;
    } cases[] = {
        {{}, 2, "--ticks"},
        {{path}, 2, "--ticks"},
        {{"--ticks", "5"}, 2, "FILE"},
        {{"--ticks", "-1", path}, 2, "--ticks"},
        {{"--ticks", "5x", path}, 2, "--ticks"},
        {{"--ticks", path}, 2, "--ticks"},
        {{"--player", "opl", "--ticks", "5", path}, 2, "--player"},
        {{"--ticks", "5", "--speed", "2", path}, 2, "--speed"},
        {{"--ticks", "5", path, path}, 2, "one FILE"},
        {{"--ticks", "5", (scratch / "missing.hsc").string()}, 1, "missing.hsc"},
        {{"--ticks", "1", "--ticks", "200", path}, 2, "--ticks: given twice"},
        {{"--player", "own", "--player=adplug", "--ticks", "5", path}, 2, "--player: given twice"},
        {{"--ticks", "5", scratch.path().string()}, 1, "': Is a directory"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = test::Run(Tracer, c.Args, scratch);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.status, c.Status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_NE(result.err.find(c.Named), std::string::npos);
    }
}

TEST(HscTrace, ATraceThatCannotBeWrittenIsAFailureWithItsReason) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "tune.hsc", MusicModule);
    // On Linux each write to /dev/full fails for lack of space, and >&- starts the tool with its
    // standard output closed. Zero ticks give little to write, so the error shows only when the
    // buffer is flushed; two passes fill the buffer on the way.
    const struct {
        const char* Redirect;
        int Ticks;
        const char* Reason;
    } cases[] = {
        {">/dev/full", 0, "No space left on device"},              // at the last flush
        {">/dev/full", 2 * PassTicks, "No space left on device"},  // while it runs
        {">&-", 0, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const std::string err = (scratch / "err").string();
        // The redirections need a shell, so the paths are quoted for it. Stderr goes to a file of
        // its own, which keeps the message when the output is closed.
        const std::string command = ShellQuote(Tracer) + " --ticks " + std::to_string(c.Ticks) + " " +
                                    ShellQuote(path) + " " + c.Redirect + " 2>" + ShellQuote(err);
        const int status = std::system(command.c_str());
        // std::system returns a wait status: WEXITSTATUS means something only when WIFEXITED is
        // true, so an end by a signal fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.Redirect << " " << status;
        EXPECT_EQ(ReadFile(err), std::string("hsc-trace: cannot write the trace: ") + c.Reason + "\n") << c.Redirect;
    }
}

TEST(HscTrace, HostileArgumentTextsGiveOneSafeLine) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "tune.hsc", MusicModule);
    for (const std::string& text : HostileTexts) {
        // The text stands in turn as a player, a tick count, a file name and an option. The file
        // lies under a directory that does not exist, so it cannot be opened whatever the text
        // says.
        const std::vector<std::vector<std::string>> cases = {
            {"--player", text, "--ticks", "5", path},
            {"--ticks", text, path},
            {"--ticks", "5", (scratch / "missing").string() + "/" + text},
            {"--ticks", "5", "--" + text, path},
        };
        for (const std::vector<std::string>& args : cases) {
            const ProcessResult result = test::Run(Tracer, args, scratch);
            EXPECT_NE(result.status, 0);
            EXPECT_EQ(result.out, "");
            // Only the size is shown, which keeps the hostile bytes out of the test's log.
            EXPECT_TRUE(IsOneSafeLine(result.err)) << result.err.size() << " bytes";
        }
    }
}

TEST(HscTrace, FollowsTheGnuConventionsForOptions) {
    ScratchDir scratch;
    const std::string path = WriteModule(scratch, "tune.hsc", MusicModule);
    const ProcessResult help = test::Run(Tracer, {"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 looks there only, so the help must start with the usage line.
    EXPECT_EQ(help.out.rfind("usage: hsc-trace", 0), 0u) << help.out;
    for (const char* option : {"--player", "--ticks", "--help"}) {
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    const ProcessResult spaced = Trace(scratch, "adplug", 40, path);
    const ProcessResult joined = test::Run(Tracer, {"--player=adplug", "--ticks=40", "--", path}, scratch);
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, spaced.out);
}

// Where AdPlug's player would index its pattern table with an end mark, the tool stops before
// that tick with one line: an empty song on tick 1; on tick 129 after 64 rows of a pattern it
// never loaded, where the own player has taken that pattern's stored jump and goes on.
TEST(HscTrace, AdPlugRunStopsBeforeATickThatWouldLeaveItsMemory) {
    ScratchDir scratch;
    // StopTick follows from rows on odd ticks: 64 rows take ticks 1 to 127, so the next row is due
    // at 129.
    const struct {
        const char* Module;
        unsigned long StopTick;
    } cases[] = {{"empty-song", 1}, {"unloaded-pattern-jumps", 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Module);
        const std::string path = WriteModule(scratch, std::string(c.Module) + ".hsc", HscFixture(c.Module));
        const ProcessResult own = Trace(scratch, "own", 300, path);
        const ProcessResult adplug = Trace(scratch, "adplug", 300, path);
        EXPECT_EQ(own.status, 0) << own.err;
        // Status 1, not 2: the module was accepted and the run failed on the way.
        EXPECT_EQ(adplug.status, 1);
        EXPECT_EQ(std::count(adplug.err.begin(), adplug.err.end(), '\n'), 1);
        EXPECT_NE(adplug.err.find("tick " + std::to_string(c.StopTick) + ":"), std::string::npos) << adplug.err;
        const std::vector<std::string> lines = Lines(adplug.out);
        ASSERT_FALSE(lines.empty());
        // What was traced before the stop stays in the output; for the empty song that is tick 0
        // alone.
        EXPECT_LT(TickOf(lines.back()), c.StopTick) << "nothing of the tick it stopped before";
        const std::vector<std::string> rewind = LinesOfTick(own.out, 0);
        EXPECT_FALSE(rewind.empty());
        EXPECT_EQ(LinesOfTick(adplug.out, 0), rewind) << "both rewind alike";
    }
}

}  // namespace
}  // namespace vuv::test
