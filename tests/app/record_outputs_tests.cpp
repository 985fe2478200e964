// The recorder's outputs as a hostile user meets them: devices, FIFOs, pipes, standard output,
// failed writes, shared paths and limits known before the run.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/music/recording_music_kit.hpp"
#include "support/folder_entries.hpp"
#include "support/process_runner.hpp"

namespace vuv::test {
namespace {

namespace fs = std::filesystem;

const std::string Recorder = std::string(VUV_BINARY_DIR) + "/src/app/vuvadeva-record";
// The samples start after this many bytes. The size checks below add four bytes for each sample
// position that FrameEndSample counts.
constexpr std::size_t WavHeaderBytes = 44;

ProcessResult Record(const ScratchDir& scratch, const std::vector<std::string>& args) {
    return Run(Recorder, args, scratch);
}

// Builds a command for tests that need a real shell, for pipes, signals or limits. Every word is
// quoted, so odd characters in a path reach the recorder unchanged.
std::string RecorderCommand(const std::vector<std::string>& args) {
    std::string command = ShellQuote(Recorder);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    return command;
}

// The recorder with its standard output on a pipe, as in `vuvadeva-record ... | player`.
std::string RecordThroughPipe(const std::vector<std::string>& args) {
    bool ok = false;
    // The error stream is thrown away, so the returned bytes are the recorder's standard output
    // alone; a failed command shows up in the flag.
    std::string bytes = Capture(RecorderCommand(args) + " 2>/dev/null", &ok);
    EXPECT_TRUE(ok);
    return bytes;
}

void ExpectOneLine(const ProcessResult& r, const std::string& names) {
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
}

// Everything under a folder as it stands: each entry's kind, mode, link target and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    // The iterator does not descend through links to folders, and the map sorts by relative path,
    // so two snapshots of an unchanged folder are equal whatever order the entries are read in.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The status of the entry itself, not of what it points to. A link replaced by a regular
        // file with the same contents therefore counts as a change.
        const fs::file_status status = entry.symlink_status();
        std::string facts = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_symlink(status)) facts += " -> " + fs::read_symlink(entry.path()).string();
        // Contents are read from regular files alone: opening a FIFO that nobody writes to would
        // block the test.
        if (fs::is_regular_file(status)) facts += " " + ReadFile(entry.path());
        entries[entry.path().lexically_relative(folder).string()] = facts;
    }
    return entries;
}

// A small file system of its own, when this machine lets the tests mount one (as root).
class TinyFileSystem {
public:
    explicit TinyFileSystem(const fs::path& at) : at_(at) {
        fs::create_directory(at);
        // Without root the mount is not tried. If there is no mount the path stays an ordinary
        // folder, so a caller has to ask Mounted() before relying on the size limit or the
        // read-only state.
        mounted_ = geteuid() == 0 && mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyFileSystem() {
        if (mounted_) umount(at_.c_str());
    }
    bool Mounted() const { return mounted_; }
    void MakeReadOnly() { mounted_ = mounted_ && remount(MS_RDONLY); }
    // Fills what is left, so that the next write finds no space.
    void Fill() const {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Writes blocks of 4 KiB until the stream reports an error. With 64 KiB in all, the loop
        // ends after some sixteen rounds.
        while (filler.write(block.data(), block.size())) {
        }
    }

private:
    bool remount(unsigned long flags) const {
        // MS_REMOUNT changes the flags of the mounted file system and keeps its files. The size is
        // given again so that the limit stays the same.
        return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | flags, "size=64k") == 0;
    }
    fs::path at_;
    bool mounted_ = false;
};

// One way of asking for an output. The ending matters for videos, whose format follows from it,
// and the Video flag selects both the extra arguments and the looser comparison.
struct OutputKind {
    const char* Option;
    const char* Ending;
    bool Video;
};

constexpr OutputKind OutputKinds[] = {
    {"--screen", ".bin", false}, {"--png", ".png", false},   {"--wav", ".wav", false},
    {"--video", ".mp4", true},   {"--video", ".webm", true}, {"--video", ".mkv", true},
};

// One place to write to, made in a scratch folder: the path given, the file that must hold
// the output afterwards (none when it goes through a FIFO or fails), and the failure's reason.
struct Place {
    std::string Path;
    // For a link this is the file it leads to, not the link, because the link itself must survive
    // the run.
    fs::path Written;
    std::string Reason;  // empty: the run succeeds
    // The permissions the file must still have after the run; when empty they are not checked.
    std::optional<fs::perms> Mode;
};

// The values index SituationNames below, so the two lists have to stay in the same order.
enum class Situation {
    NewName,
    LongestName,
    ExistingFile,
    LinkToFile,
    DanglingLink,
    FifoWithReader,
    PlantedBeside,
    ReadOnlyFolder,
    FullDisk,
    DeviceWithoutSpace,
};

constexpr const char* SituationNames[] = {
    "a new name",
    "a 254-byte name",
    "an existing file of mode 600",
    "a link to a file",
    "a dangling link",
    "a FIFO with a reader",
    "planted files beside it",
    "a read-only folder",
    "a full disk",
    "a device that reports no space",
};

constexpr auto Private = fs::perms::owner_read | fs::perms::owner_write;

// Makes the place; mounted keeps a file system made for it.
Place Prepare(Situation situation, const ScratchDir& scratch, const std::string& ending,
              std::unique_ptr<TinyFileSystem>& mounted) {
    const std::string name = "out" + ending;
    const fs::path at = scratch / name;
    switch (situation) {
    case Situation::NewName:
        return Place{at.string(), at, {}, {}};
    case Situation::LongestName: {
        // The name is 254 bytes with its ending: for .webm that is 249 letters and 5 more. Linux
        // file systems commonly allow 255, so a temporary name made by adding a few characters to
        // this one would not fit.
        const fs::path longest = scratch / (std::string(254 - ending.size(), 'n') + ending);
        return Place{longest.string(), longest, {}, {}};
    }
    case Situation::ExistingFile:
        // The unnamed stream is closed at the end of this statement, so the old bytes are in the
        // file before its mode is changed and before the recorder runs.
        std::ofstream(at) << "old bytes";
        fs::permissions(at, Private);
        return Place{at.string(), at, {}, Private};
    case Situation::LinkToFile:
        fs::create_directory(scratch / "real");
        std::ofstream(scratch / "real" / name) << "old bytes";
        fs::permissions(scratch / "real" / name, Private);
        // The link's target is relative, so it is resolved from the folder the link lies in and
        // not from the test's working directory.
        fs::create_symlink("real/" + name, at);
        return Place{at.string(), scratch / "real" / name, {}, Private};
    case Situation::DanglingLink:
        fs::create_directory(scratch / "real");
        // The folder exists but the file does not, so the recorder has to create the file at the
        // far end of the link.
        fs::create_symlink("real/later" + ending, at);
        return Place{at.string(), scratch / "real" / ("later" + ending), {}, {}};
    case Situation::FifoWithReader:
        EXPECT_EQ(mkfifo(at.c_str(), 0600), 0);
        // There is no written file to look at; the bytes arrive at the reader thread that the
        // caller starts.
        return Place{at.string(), {}, {}, {}};
    case Situation::PlantedBeside:
        // What a writer with a fixed temporary name would follow or destroy.
        fs::create_directory(scratch / "victims");
        // The snapshot includes this file's bytes, so writing through either of the two links that
        // lead here would show up as a change.
        std::ofstream(scratch / "victims" / "keep") << "keep";
        std::ofstream(scratch / (name + ".part")) << "keep";
        fs::create_symlink("victims/keep", scratch / (name + ".tmp"));
        fs::create_symlink("victims/keep", scratch / ("." + name + ".tmp"));
        return Place{at.string(), at, {}, {}};
    case Situation::ReadOnlyFolder: {
        const fs::path folder = scratch / "locked";
        mounted = std::make_unique<TinyFileSystem>(folder);
        // The mount is handed to the caller through the pointer, because it has to stay in place
        // until the recorder has run and the folder has been compared.
        mounted->MakeReadOnly();
        return Place{(folder / name).string(), {}, "its folder is not writable: Read-only file system", {}};
    }
    case Situation::FullDisk: {
        const fs::path folder = scratch / "full";
        mounted = std::make_unique<TinyFileSystem>(folder);
        // The old file has to be written before the space is used up. Its bytes must still be
        // there after the failed run, which the snapshots check.
        std::ofstream(folder / name) << "old bytes";
        mounted->Fill();
        return Place{(folder / name).string(), {}, "No space left on device", {}};
    }
    case Situation::DeviceWithoutSpace:
        // By a link, since a video's name must tell its format.
        fs::create_symlink("/dev/full", at);
        // Linux's /dev/full opens normally and fails each write with this error, so the failure
        // comes at the first write and not at the opening.
        return Place{at.string(), {}, "No space left on device", {}};
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return {};
}

// The bytes of a complete output: the same as from a plain new file for the outputs that are
// exact, five frames that FFmpeg reads for a video (whose streaming form differs).
void ExpectComplete(const OutputKind& kind, const std::string& bytes, const std::string& reference) {
    if (!kind.Video) {
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes, where EXPECT_EQ
        // would print both binary contents.
        EXPECT_TRUE(bytes == reference) << bytes.size() << " bytes, not " << reference.size();
        return;
    }
    const ScratchDir probe;
    // The bytes may have come through a FIFO, so they are put into a file with the right ending
    // for the frame count. The expected 5 is the number of frames the callers ask for whenever the
    // run should succeed.
    std::ofstream(probe / (std::string("read") + kind.Ending), std::ios::binary) << bytes;
    EXPECT_EQ(VideoFrames(probe / (std::string("read") + kind.Ending)), "5");
}

std::vector<std::string> OutputArgs(const OutputKind& kind, const std::string& path, int frames) {
    // The noise is fixed so that two runs give the same bytes; the comparison with the reference
    // rests on that. Videos get the smallest allowed size to keep the many runs short.
    std::vector<std::string> args = {"--frames", std::to_string(frames), "--noise", "00", kind.Option, path};
    if (kind.Video) args.insert(args.end(), {"--video-size", "320x240"});
    return args;
}

// Every output to each place: the exit status, the message, and that nothing but the file
// written changed.
void ExpectEveryOutputMeets(std::initializer_list<Situation> situations) {
    for (const OutputKind& kind : OutputKinds) {
        // The reference lives in a folder of its own, so it cannot appear in the snapshots of the
        // folder under test.
        const ScratchDir referenceFolder;
        const fs::path referencePath = referenceFolder / (std::string("ref") + kind.Ending);
        ASSERT_EQ(Record(referenceFolder, OutputArgs(kind, referencePath.string(), 5)).status, 0);
        const std::string reference = ReadFile(referencePath);
        for (const Situation situation : situations) {
            SCOPED_TRACE(std::string(kind.Option) + " " + kind.Ending + " to " +
                         SituationNames[static_cast<int>(situation)]);
            const ScratchDir scratch;
            // Declared after the scratch folder and so destroyed before it: the small file system
            // is unmounted before the folder that holds it goes away.
            std::unique_ptr<TinyFileSystem> mounted;
            const Place place = Prepare(situation, scratch, kind.Ending, mounted);
            // Taken after the place is prepared, so planted files, links and old contents are all
            // part of what must stay the same.
            std::map<std::string, std::string> before = Snapshot(scratch.path());
            std::string received;
            std::thread reader;
            // The reader has to start before the recorder, because opening a FIFO for writing
            // normally waits for a reader. It is joined before the received bytes are looked at,
            // as both threads use that string.
            if (situation == Situation::FifoWithReader) reader = std::thread([&] { received = ReadFile(place.Path); });
            // A failure must stop a long run at its first write, not after the run.
            const bool streams = std::string(kind.Option) == "--wav" || kind.Video;
            // Five frames are enough for --screen and --png, which are not written while the run
            // goes on. For the other outputs a recorder that noticed the failure late would first
            // work through 300,000 frames.
            const int frames = !place.Reason.empty() && streams ? 300'000 : 5;
            const ProcessResult r = Record(scratch, OutputArgs(kind, place.Path, frames));
            if (reader.joinable()) reader.join();

            if (place.Reason.empty()) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(r.err, "");
            } else {
                EXPECT_EQ(r.status, 1);
                // The whole error text is compared, so a second message or a different reason
                // fails the test.
                EXPECT_EQ(r.err, "vuvadeva-record: cannot write '" + place.Path + "': " + place.Reason + "\n");
            }
            if (situation == Situation::FifoWithReader) ExpectComplete(kind, received, reference);
            std::map<std::string, std::string> after = Snapshot(scratch.path());
            if (!place.Written.empty()) {
                const std::string written = place.Written.lexically_relative(scratch.path()).string();
                // Looks at the path itself without following links: the output must have landed in
                // a regular file exactly here.
                ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(place.Written)));
                ExpectComplete(kind, ReadFile(place.Written), reference);
                if (place.Mode) {
                    EXPECT_EQ(fs::status(place.Written).permissions(), *place.Mode);
                }
                // The target is taken out of both snapshots and the rest must be equal. For a new
                // name there is nothing to remove from the first one. After a failed run nothing
                // is removed, so an old file at the target has to be unchanged as well.
                before.erase(written);
                after.erase(written);
            }
            EXPECT_EQ(after, before) << "something beside the target changed";
            if (situation == Situation::DeviceWithoutSpace) {
                // Replacing the target by renaming a temporary file over it, which root could do,
                // would turn the device into a regular file.
                EXPECT_TRUE(fs::is_character_file("/dev/full"));
            }
        }
    }
}

TEST(RecorderOutputs, EveryOutputMeetsEveryKindOfPlaceTheSameWay) {
    ExpectEveryOutputMeets({Situation::NewName, Situation::LongestName, Situation::ExistingFile, Situation::LinkToFile,
                            Situation::DanglingLink, Situation::FifoWithReader, Situation::PlantedBeside,
                            Situation::DeviceWithoutSpace});
}

TEST(RecorderOutputs, EveryOutputMeetsAReadOnlyFolderAndAFullDiskTheSameWay) {
    // Root writes into any folder and no user fills a disk at will: both need a small file
    // system of the test's own.
    const ScratchDir scratch;
    // The probe is a temporary object, so it is unmounted again as soon as the condition has been
    // evaluated.
    if (!TinyFileSystem(scratch / "probe").Mounted()) {
        GTEST_SKIP() << (geteuid() == 0 ? "this machine lets the tests mount no file system"
                                        : "mounting a small file system needs root");
    }
    ExpectEveryOutputMeets({Situation::ReadOnlyFolder, Situation::FullDisk});
}

TEST(RecorderOutputs, TwoRunsToOneVideoLeaveOneWholeFile) {
    const ScratchDir scratch;
    const fs::path target = scratch / "both.mkv";
    const OutputKind mkv{"--video", ".mkv", true};
    // Both runs start in the background and then each is waited for, so the command succeeds only
    // if both do. The lengths differ, 5 and 120 frames, which lets the frame count tell whose
    // video is left.
    const std::string command = RecorderCommand(OutputArgs(mkv, target.string(), 5)) + " & " +
                                RecorderCommand(OutputArgs(mkv, target.string(), 120)) + " & wait %1 && wait %2";
    // std::system starts sh, so bash is named explicitly for the job numbers in the command.
    EXPECT_EQ(std::system(("bash -c " + ShellQuote(command)).c_str()), 0);
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"both.mkv"}));
    const std::string frames = VideoFrames(target);
    // Either run may finish last and win. Any other count would mean a mixed or cut file.
    EXPECT_TRUE(frames == "5" || frames == "120") << frames;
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
        // An ignored signal stays ignored across exec, so a write past the limit returns an error
        // instead of killing the recorder. Because exec replaces the shell, the status seen below
        // is the recorder's own.
        const std::string command = "trap '' XFSZ; ulimit -f 16; exec " + RecorderCommand(args) + " 2>" +
                                    ShellQuote((scratch / "err").string());
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.Option;
        const std::string err = ReadFile(scratch / "err");
        EXPECT_EQ(err, "vuvadeva-record: cannot write '" + old.string() + "': File too large\n");
        EXPECT_EQ(ReadFile(old), "old bytes") << c.Option;
        // The err file comes from the shell's redirection. Anything more than these two names
        // would be a temporary file left behind.
        EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"err", "old"})) << c.Option;
    }
}

TEST(RecorderOutputs, ASignalDuringTheRunLeavesTheOldFileAndNoTemporary) {
    const struct {
        // The option that takes the path comes last, so that the path can simply be appended after
        // it.
        std::vector<std::string> Output;
        const char* Name;
        const char* Temporary;  // a pattern for grep
    } outputs[] = {
        {{"--wav"}, "old.wav", "[.]tmp$"},
        {{"--video-size", "320x240", "--video"}, "old.mkv", "[.]tmp$"},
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
            // The loop looks for the temporary file up to 1200 times, 0.05 seconds apart, so it
            // gives up after about a minute. Sending the signal earlier could hit the recorder
            // before it has a file to clean up, and the test would prove nothing.
            const std::string command = RecorderCommand(args) + " 2>/dev/null & pid=$!; " +
                                        "for i in $(seq 1200); do ls -A " + ShellQuote(scratch.path().string()) +
                                        " | grep -q '" + output.Temporary + "' && break; sleep 0.05; done; kill -" +
                                        signal + " $pid; wait $pid 2>/dev/null";
            const int status = std::system(command.c_str());
            // The shell reports a process ended by a signal as 128 plus the signal's number: 143
            // for TERM, 129 for HUP. A recorder that cleaned up and then exited normally with a
            // small status would fail here.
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
    // Esc comes after the last of the 60 frames, so the run has its full length and still has an
    // exit line to print.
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
        // The exit line moves to the error stream when an output occupies standard output;
        // otherwise its bytes would end up inside the picture.
        EXPECT_EQ(r.err, "VUVADEVA \u25A0 +41-31-970-4418");
    }
    const ProcessResult twice = Record(scratch, {"--frames", "1", "--png", "-", "--wav", "-"});
    // Two outputs cannot share one stream, and this is refused as a usage error before any byte is
    // written.
    EXPECT_EQ(twice.status, 2);
    ExpectOneLine(twice, "--wav and --png both go to standard output");
    EXPECT_EQ(twice.out, "");
}

TEST(RecorderOutputs, AnExitLineThatCannotBeWrittenIsAFailure) {
    const ScratchDir scratch;
    // Standard output goes to a device that accepts no bytes, and no output file is asked for, so
    // the exit line is the one thing that can fail.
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
    // The size follows from the frame count alone: the header, then four bytes for each sample
    // position up to the end of frame 400.
    EXPECT_EQ(piped.size(), WavHeaderBytes + FrameEndSample(400) * 4);
    // The headers must match too. A pipe cannot be rewound to fill in a length afterwards, so the
    // length has to be right when the header is written.
    EXPECT_EQ(piped, ReadFile(file));
}

TEST(RecorderOutputs, EscOnAPipeFillsTheAnnouncedLengthWithSilence) {
    const ScratchDir scratch;
    const fs::path file = scratch / "esc.wav";
    ASSERT_EQ(Record(scratch, {"--frames", "300", "--keys", "100:esc", "--wav", file.string()}).status, 0);
    // On a pipe the header has already promised 300 frames when Esc comes after frame 100. The
    // recorder keeps that promise by adding silence, while the file is simply as long as the run
    // was.
    const std::string piped = RecordThroughPipe({"--frames", "300", "--keys", "100:esc", "--wav", "-"});
    const std::string cut = ReadFile(file);
    ASSERT_EQ(cut.size(), WavHeaderBytes + FrameEndSample(100) * 4);
    ASSERT_EQ(piped.size(), WavHeaderBytes + FrameEndSample(300) * 4);
    // The headers are left out because they announce different lengths. The sound up to the end of
    // frame 100 must be the same, and after it there must be nothing but zero bytes.
    EXPECT_EQ(piped.substr(WavHeaderBytes, cut.size() - WavHeaderBytes), cut.substr(WavHeaderBytes));
    const std::string tail = piped.substr(cut.size());
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](char b) { return b == 0; }));
}

TEST(RecorderOutputs, EveryPathIsCheckedBeforeTheRun) {
    const ScratchDir scratch;
    fs::create_directory(scratch / "folder");
    // A regular file that one case uses as if it were a folder.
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
        // Status 1, as for other paths that cannot be written, even though the run has not begun.
        EXPECT_EQ(r.status, 1) << c.Path;
        ExpectOneLine(r, "cannot write '" + c.Path + "': " + c.Reason);
        EXPECT_FALSE(fs::exists(fine)) << c.Path;
    }
}

TEST(RecorderOutputs, LimitsAndSharedFilesAreRefusedBeforeTheRun) {
    const ScratchDir scratch;
    const std::string a = (scratch / "a.out").string();
    const std::string fifo = (scratch / "fifo").string();
    // Nothing reads this FIFO. Opening it for writing would normally block, so the case that names
    // it twice also shows that the refusal comes before any opening.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The limit comes from the same function family as the sound itself, so the test follows it if
    // the format changes; the case uses the first count beyond it.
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
        {{"--frames", "5", "--screen", fifo, "--wav", fifo}, "--wav and --screen name the same file"},
        // Standard output reached by a name of its own as well as by "-".
        {{"--frames", "5", "--screen", "/dev/stdout", "--wav", "-"}, "--wav and --screen both go to standard output"},
        {{"--frames", "5", "--png", "/proc/self/fd/1", "--video", "-"}, "--video and --png both go to standard output"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Record(scratch, c.Args);
        // Clashing or oversized requests count as wrong usage and give 2, unlike the unwritable
        // paths above, which give 1.
        EXPECT_EQ(r.status, 2) << c.Message;
        ExpectOneLine(r, c.Message);
        EXPECT_FALSE(fs::exists(a)) << c.Message;
    }
}

TEST(RecorderOutputs, ADeviceThatDiscardsTakesAnyNumberOfOutputs) {
    const ScratchDir scratch;
    const ProcessResult r =
        Record(scratch, {"--frames", "5", "--screen", "/dev/null", "--png", "/dev/null", "--wav", "/dev/null"});
    // The rule against naming one file twice must not apply to /dev/null: nothing is kept there,
    // so the outputs cannot damage each other.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(RecorderOutputs, VersionAndHelpListEveryOption) {
    const ScratchDir scratch;
    const ProcessResult version = Record(scratch, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is a string literal supplied by the build and joined to its neighbours at
    // compile time, so the test follows a new version without being edited.
    EXPECT_EQ(version.out, "vuvadeva-record " VUV_PROJECT_VERSION "\n");
    const ProcessResult help = Record(scratch, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--frames", "--noise", "--keys", "--screen", "--png", "--wav", "--help", "--version"}) {
        // The two spaces before and the one after pick out the option's own line in the list; a
        // mention inside a sentence, with a single space before it, does not count.
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vuv::test
