// The recorder's outputs as a hostile user meets them: devices, FIFOs, pipes, standard output,
// failed writes, shared paths and limits known before the run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/music/recording_music_kit.hpp"
#include "support/folder_entries.hpp"
#include "support/process_runner.hpp"

namespace vuv::test {
namespace {

namespace fs = std::filesystem;

const std::string Recorder = std::string(VUV_BINARY_DIR) + "/src/app/vuvadeva-record";
constexpr std::size_t WavHeaderBytes = 44;

ProcessResult Record(const ScratchDir& scratch, const std::vector<std::string>& args) {
    return Run(Recorder, args, scratch);
}

std::string RecorderCommand(const std::vector<std::string>& args) {
    std::string command = ShellQuote(Recorder);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    return command;
}

// The recorder with its standard output on a pipe, as in `vuvadeva-record ... | player`.
std::string RecordThroughPipe(const std::vector<std::string>& args) {
    std::FILE* pipe = popen((RecorderCommand(args) + " 2>/dev/null").c_str(), "r");
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    return bytes;
}

void ExpectOneLine(const ProcessResult& r, const std::string& names) {
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
}

TEST(RecorderOutputs, ADeviceIsWrittenAsItIsAndNeverRemoved) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    for (const char* option : {"--screen", "--png", "--wav"}) {
        const ScratchDir scratch;
        const fs::path full = scratch / "full";
        ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        const ProcessResult r = Record(scratch, {"--frames", "5", "--noise", "00", option, full.string()});
        EXPECT_EQ(r.status, 1) << option;
        ExpectOneLine(r, "cannot write '" + full.string() + "': No space left on device");
        EXPECT_TRUE(fs::is_character_file(full)) << option;
    }
}

TEST(RecorderOutputs, AFifoWithAReaderGetsTheWholeWavAndStays) {
    const ScratchDir scratch;
    const fs::path fifo = scratch / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(fifo); });
    const ProcessResult r = Record(scratch, {"--frames", "5", "--noise", "00", "--wav", fifo.string()});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    ASSERT_EQ(Record(scratch, {"--frames", "5", "--noise", "00", "--wav", (scratch / "file.wav").string()}).status, 0);
    EXPECT_EQ(received, ReadFile(scratch / "file.wav"));
}

TEST(RecorderOutputs, AWriteThatFailsLeavesTheOldFileAsItWas) {
    // The file size limit makes every write past 16 KiB fail (with SIGXFSZ ignored, as EFBIG).
    const struct {
        const char* Option;
        std::vector<std::string> Run;
    } cases[] = {
        {"--screen", {"--frames", "5"}},
        {"--wav", {"--frames", "350"}},
    };
    for (const auto& c : cases) {
        const ScratchDir scratch;
        const fs::path old = scratch / "old";
        std::ofstream(old) << "old bytes";
        std::vector<std::string> args = c.Run;
        args.insert(args.end(), {c.Option, old.string()});
        const std::string command = "trap '' XFSZ; ulimit -f 16; exec " + RecorderCommand(args) + " 2>" +
                                    ShellQuote((scratch / "err").string());
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.Option;
        const std::string err = ReadFile(scratch / "err");
        EXPECT_EQ(err, "vuvadeva-record: cannot write '" + old.string() + "': File too large\n");
        EXPECT_EQ(ReadFile(old), "old bytes") << c.Option;
        EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"err", "old"})) << c.Option;
    }
}

TEST(RecorderOutputs, ASignalDuringTheRunLeavesTheOldFileAndNoTemporary) {
    // The WAV's temporary file is the recorder's own; the video's is made by FFmpeg's muxer.
    const struct {
        std::vector<std::string> Output;
        const char* Name;
        const char* Temporary;  // a pattern for grep
    } outputs[] = {
        {{"--wav"}, "old.wav", "[.]tmp$"},
        {{"--video-size", "320x240", "--video"}, "old.mkv", "[.]part$"},
    };
    // SIGINT is left out: a shell starts background jobs with it ignored, and ignored it stays.
    for (const auto& output : outputs) {
        for (const char* signal : {"TERM", "HUP"}) {
            const ScratchDir scratch;
            const fs::path old = scratch / output.Name;
            std::ofstream(old) << "old bytes";
            // A run of hours, stopped once its temporary file is there.
            std::vector<std::string> args = {"--frames", "1500000"};
            args.insert(args.end(), output.Output.begin(), output.Output.end());
            args.push_back(old.string());
            const std::string command = RecorderCommand(args) + " 2>/dev/null & pid=$!; " +
                                        "for i in $(seq 1200); do ls -A " + ShellQuote(scratch.path().string()) +
                                        " | grep -q '" + output.Temporary + "' && break; sleep 0.05; done; kill -" +
                                        signal + " $pid; wait $pid 2>/dev/null";
            const int status = std::system(command.c_str());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 128)
                << output.Name << " " << signal << " " << status;
            EXPECT_EQ(ReadFile(old), "old bytes") << output.Name << " " << signal;
            EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{output.Name}))
                << output.Name << " " << signal;
        }
    }
}

TEST(RecorderOutputs, DashIsStandardOutputForOneOutput) {
    const ScratchDir scratch;
    const std::vector<std::string> run = {"--frames", "60", "--noise", "a5", "--keys", "60:esc"};
    std::vector<std::string> toFile = run;
    toFile.insert(toFile.end(), {"--png", (scratch / "p.png").string(), "--screen", (scratch / "s.bin").string()});
    ASSERT_EQ(Record(scratch, toFile).status, 0);
    for (const char* option : {"--png", "--screen"}) {
        std::vector<std::string> toStdout = run;
        toStdout.insert(toStdout.end(), {option, "-"});
        const ProcessResult r = Record(scratch, toStdout);
        EXPECT_EQ(r.status, 0) << r.err;
        // The exit line keeps out of the picture's way.
        EXPECT_EQ(r.out, ReadFile(scratch / (option == std::string("--png") ? "p.png" : "s.bin"))) << option;
        EXPECT_EQ(r.err, "VUVADEVA \u25A0 +41-31-970-4418");
    }
    const ProcessResult twice = Record(scratch, {"--frames", "1", "--png", "-", "--wav", "-"});
    EXPECT_EQ(twice.status, 2);
    ExpectOneLine(twice, "--wav and --png both go to standard output");
    EXPECT_EQ(twice.out, "");
}

TEST(RecorderOutputs, AnExitLineThatCannotBeWrittenIsAFailure) {
    const ScratchDir scratch;
    const std::string command = RecorderCommand({"--frames", "5", "--keys", "3:esc"}) + " >/dev/full 2>" +
                                ShellQuote((scratch / "err").string());
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadFile(scratch / "err"), "vuvadeva-record: cannot write the exit line: No space left on device\n");
}

TEST(RecorderOutputs, TheWavOnAPipeIsTheWavInAFile) {
    const ScratchDir scratch;
    const fs::path file = scratch / "tune.wav";
    const std::vector<std::string> run = {"--frames", "400", "--noise", "5a3c"};
    std::vector<std::string> toFile = run;
    toFile.insert(toFile.end(), {"--wav", file.string()});
    std::vector<std::string> toPipe = run;
    toPipe.insert(toPipe.end(), {"--wav", "-"});
    ASSERT_EQ(Record(scratch, toFile).status, 0);
    const std::string piped = RecordThroughPipe(toPipe);
    EXPECT_EQ(piped.size(), WavHeaderBytes + FrameEndSample(400) * 4);
    EXPECT_EQ(piped, ReadFile(file));
}

TEST(RecorderOutputs, EscOnAPipeFillsTheAnnouncedLengthWithSilence) {
    const ScratchDir scratch;
    const fs::path file = scratch / "esc.wav";
    ASSERT_EQ(Record(scratch, {"--frames", "300", "--keys", "100:esc", "--wav", file.string()}).status, 0);
    const std::string piped = RecordThroughPipe({"--frames", "300", "--keys", "100:esc", "--wav", "-"});
    const std::string cut = ReadFile(file);
    ASSERT_EQ(cut.size(), WavHeaderBytes + FrameEndSample(100) * 4);
    ASSERT_EQ(piped.size(), WavHeaderBytes + FrameEndSample(300) * 4);
    EXPECT_EQ(piped.substr(WavHeaderBytes, cut.size() - WavHeaderBytes), cut.substr(WavHeaderBytes));
    const std::string tail = piped.substr(cut.size());
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](char b) { return b == 0; }));
}

TEST(RecorderOutputs, EveryPathIsCheckedBeforeTheRun) {
    const ScratchDir scratch;
    fs::create_directory(scratch / "folder");
    std::ofstream(scratch / "plain") << "a file, not a folder";
    const fs::path fine = scratch / "fine.bin";
    const struct {
        std::string Option;
        std::string Path;
        std::string Reason;
    } cases[] = {
        {"--png", "/nonexistent/x.png", "No such file or directory"},
        {"--wav", (scratch / "folder").string(), "Is a directory"},
        {"--png", (scratch / "plain" / "x.png").string(), "Not a directory"},
    };
    for (const auto& c : cases) {
        // The run would take minutes; the screen, written after it, must never appear.
        const ProcessResult r = Record(scratch, {"--frames", "1500000", "--screen", fine.string(), c.Option, c.Path});
        EXPECT_EQ(r.status, 1) << c.Path;
        ExpectOneLine(r, "cannot write '" + c.Path + "': " + c.Reason);
        EXPECT_FALSE(fs::exists(fine)) << c.Path;
    }
}

TEST(RecorderOutputs, LimitsAndSharedFilesAreRefusedBeforeTheRun) {
    const ScratchDir scratch;
    const std::string a = (scratch / "a.out").string();
    const std::string longest = std::to_string(LongestWavRecording());
    const std::string tooLong = std::to_string(LongestWavRecording() + 1);
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"--frames", tooLong, "--wav", a},
         "--wav: the audio of " + tooLong + " frames would pass the WAV format's 4 GiB; at most " + longest +
             " frames fit"},
        {{"--frames", "5", "--wav", a, "--png", a}, "--wav and --png name the same file, '" + a + "'"},
        {{"--frames", "5", "--screen", a, "--png", (scratch / "." / "a.out").string()},
         "--png and --screen name the same file"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Record(scratch, c.Args);
        EXPECT_EQ(r.status, 2) << c.Message;
        ExpectOneLine(r, c.Message);
        EXPECT_FALSE(fs::exists(a)) << c.Message;
    }
}

TEST(RecorderOutputs, VersionAndHelpListEveryOption) {
    const ScratchDir scratch;
    const ProcessResult version = Record(scratch, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vuvadeva-record " VUV_PROJECT_VERSION "\n");
    const ProcessResult help = Record(scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--frames", "--noise", "--keys", "--screen", "--png", "--wav", "--help", "--version"}) {
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vuv::test
