// vuvadeva-record: runs the intro on the headless platform for a fixed number of frames and
// writes what it shows.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record_args.hpp"
#include "app/record_progress.hpp"
#include "app/record_video.hpp"
#include "data/intro_palette.hpp"
#include "driver/exit_status.hpp"
#include "driver/intro.hpp"
#include "message/message_text.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/host/output_file.hpp"
#include "platform/host/png_image.hpp"
#include "platform/host/stdout_console.hpp"
#include "platform/music/recording_music_kit.hpp"

namespace {

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;

void Report(const std::string& message) { std::cerr << "vuvadeva-record: " << message << "\n"; }

void ReportWriteFailure(const std::string& path, const std::string& reason) {
    Report("cannot write " + vuv::Quoted(path) + ": " + reason);
}

// Two outputs into one file would leave only the last, or a mixture of both.
std::optional<std::string> SharedOutput(const std::vector<vuv::RecordOutput>& outputs) {
    // Each pair is compared once, and the message names the later option first: --png and --wav on
    // one file give "--wav and --png name the same file".
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (!vuv::SameOutput(outputs[i].Path, outputs[j].Path)) continue;
            const std::string both = std::string(outputs[j].Option) + " and " + outputs[i].Option;
            if (vuv::SameOutput(outputs[j].Path, vuv::StandardOutputName)) return both + " both go to standard output";
            return both + " name the same file, " + vuv::Quoted(outputs[j].Path);
        }
    }
    return std::nullopt;
}

std::optional<std::string> AudioTooLong(const vuv::RecordOptions& options) {
    // Only --wav has this limit; a video's audio is not checked here. A run of exactly Longest
    // frames still passes.
    constexpr std::uint64_t Longest = vuv::LongestWavRecording();
    if (options.WavPath.empty() || options.Frames <= Longest) return std::nullopt;
    return "--wav: the audio of " + std::to_string(options.Frames) +
           " frames would pass the WAV format's 4 GiB; at most " + std::to_string(Longest) + " frames fit";
}

// Every output is checked before the run, which may take long, so none fails only after it.
bool OutputsWritable(const std::vector<vuv::RecordOutput>& outputs) {
    for (const vuv::RecordOutput& output : outputs) {
        if (const auto problem = vuv::OutputProblem(output.Path)) {
            ReportWriteFailure(output.Path, *problem);
            return false;
        }
    }
    return true;
}

bool WriteScreenBytes(std::FILE* out, const vuv::Screen& screen, std::string& error) {
    if (std::fwrite(screen.data(), 1, screen.size(), out) == screen.size()) return true;
    error = std::strerror(errno);
    return false;
}

bool Commit(vuv::OutputFile& out, const std::string& path) {
    if (out.Commit()) return true;
    ReportWriteFailure(path, out.Error());
    return false;
}

template <typename Write>
bool WriteOutput(const std::string& path, Write write) {
    std::string error;
    if (vuv::WriteWholeOutput(path, write, error)) return true;
    ReportWriteFailure(path, error);
    return false;
}

bool WritePictures(const vuv::RecordOptions& options, const vuv::HeadlessPlatform& platform) {
    const vuv::Screen& screen = platform.ScreenBytes();
    // Each write below stands left of &&, so it runs whatever ok holds: a failed screen file does
    // not keep the PNG from being written.
    bool ok = true;
    if (!options.ScreenPath.empty()) {
        ok = WriteOutput(options.ScreenPath,
                         [&](std::FILE* out, std::string& error) { return WriteScreenBytes(out, screen, error); }) &&
             ok;
    }
    if (!options.PngPath.empty()) {
        const vuv::IndexedImage image{screen, vuv::ScreenWidth, vuv::ScreenHeight};
        ok = WriteOutput(options.PngPath,
                         [&](std::FILE* out, std::string& error) {
                             return vuv::WritePng(out, image, vuv::IntroPalette, 1, error);
                         }) &&
             ok;
    }
    return ok;
}

bool WritesToStandardOutput(const std::vector<vuv::RecordOutput>& outputs) {
    for (const vuv::RecordOutput& output : outputs) {
        if (vuv::SameOutput(output.Path, vuv::StandardOutputName)) return true;
    }
    return false;
}

// An output written while the run goes on whose write failed, and why: the rest of the run
// would be lost work.
struct StreamFailure {
    std::string Path;
    std::string Reason;
};

// Appending samples returns nothing, so the sinks' errors are asked for here after each frame. A
// null pointer means that output was not asked for; when both have failed, only the WAV file is
// named.
std::optional<StreamFailure> FailedStream(const vuv::RecordOptions& options, const vuv::WavFile* wav,
                                          const vuv::RecordVideo* video) {
    if (wav != nullptr && !wav->Error().empty()) return StreamFailure{options.WavPath, wav->Error()};
    if (video != nullptr && video->Failed()) return StreamFailure{options.Video.Path, video->Error()};
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << vuv::RecordUsage;
        return ExitBadArguments;
    }
    const vuv::RecordArgsResult parsed = vuv::ParseRecordArgs(args);
    if (!parsed.Options) {
        Report(parsed.Error);
        return ExitBadArguments;
    }
    const vuv::RecordOptions& options = *parsed.Options;
    if (options.HelpWanted) {
        std::cout << vuv::RecordUsage;
        return ExitOk;
    }
    if (options.VersionWanted) {
        std::cout << "vuvadeva-record " << VUV_VERSION << "\n";
        return ExitOk;
    }
    const std::vector<vuv::RecordOutput> outputs = vuv::RecordOutputs(options);
    // Both checks run before the loop looks at either, and a shared output is reported ahead of
    // audio that is too long.
    for (const auto& refusal : {SharedOutput(outputs), AudioTooLong(options)}) {
        if (refusal) {
            Report(*refusal);
            return ExitBadArguments;
        }
    }
    // An output that cannot be written counts as a failure, status 1, not as a bad argument,
    // status 2.
    if (!OutputsWritable(outputs)) return ExitFailed;
    // A reader that goes away becomes a write error that is reported, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    vuv::RemoveUnfinishedOutputsOnSignals();

    static vuv::Intro intro;
    vuv::HeadlessOptions headless;
    headless.Noise = options.Noise;
    headless.Keys = options.Keys;
    if (options.AttractSeconds != 0) headless.Attract = vuv::AttractMode(options.AttractSeconds, intro.Text.PageState);
    // With --wav or --video the tune plays in step with the frames; without them the probe
    // finds no chip. The video opens first: when it fails no WAV file has been made yet.
    std::unique_ptr<vuv::RecordVideo> video;
    if (!options.Video.Path.empty()) {
        video = std::make_unique<vuv::RecordVideo>();
        if (!video->Open(options.Video)) {
            ReportWriteFailure(options.Video.Path, video->Error());
            return ExitFailed;
        }
    }
    // Declared before wav, so that on return the WAV writer, which was given this file's stream,
    // is destroyed first.
    vuv::OutputFile wavOut;
    std::unique_ptr<vuv::WavFile> wav;
    if (!options.WavPath.empty()) {
        wav = std::make_unique<vuv::WavFile>(vuv::TuneRenderer::SampleRate, vuv::TuneRenderer::OutputChannels);
        if (!wavOut.Open(options.WavPath)) {
            ReportWriteFailure(options.WavPath, wavOut.Error());
            return ExitFailed;
        }
        // The length comes from the frame count, before any frame has run, and Seekable() tells
        // the writer whether it can go back in the stream; in a pipe it cannot.
        if (!wav->Start(wavOut.Stream(), wavOut.Seekable(), vuv::FrameEndSample(options.Frames))) {
            ReportWriteFailure(options.WavPath, wav->Error());
            return ExitFailed;
        }
    }
    // Holds plain pointers, so wav and video must outlive it. One that is null, for an output not
    // asked for, is dropped by the constructor.
    vuv::AudioSplit audio{wav.get(), video.get()};
    std::unique_ptr<vuv::RecordingMusicKit> music;
    std::function<void()> eachRetrace;
    // With no sink, music stays null and eachRetrace empty, and the platform is built with both as
    // they are.
    if (!audio.Empty()) {
        music = std::make_unique<vuv::RecordingMusicKit>(audio);
        // The plain pointer is captured because std::function needs a callable that can be copied,
        // which a lambda holding the unique_ptr could not be.
        eachRetrace = [kit = music.get()] { kit->AppendFrameAudio(); };
    }
    // Created after the kit and so destroyed before it: the platform is handed the kit's plain
    // pointer and a callback that uses it.
    auto platform = std::make_unique<vuv::HeadlessPlatform>(std::move(headless), music.get(), eachRetrace);

    // Start-up comes before the count, so --frames 0 skips the loop and the pictures show what
    // start-up left.
    vuv::StartIntro(intro, *platform);
    vuv::ProgressLine progress(options.Frames, vuv::TerminalErrorStream());
    bool running = true;
    std::optional<StreamFailure> failed;
    // Counting from 1 gives Update the number of frames done. The loop stops at the frame count,
    // when StepIntro returns false, or at a failed stream.
    for (std::uint64_t frame = 1; running && !failed && frame <= options.Frames; ++frame) {
        running = vuv::StepIntro(intro, *platform);
        // Runs also after the step that ended the intro, so that last frame is in the video too.
        if (video) video->AddFrame(*platform);
        progress.Update(frame);
        failed = FailedStream(options, wav.get(), video.get());
    }
    // The progress line is erased before anything below prints, so that no message lands on it.
    progress.Finish();
    // Leaves before the pictures are written and before the WAV file or the video is committed.
    if (failed) {
        ReportWriteFailure(failed->Path, failed->Reason);
        return ExitFailed;
    }

    bool written = WritePictures(options, *platform);
    if (wav) {
        // Finish completes the WAV data, and only then is the file committed; after a failed
        // Finish it stays uncommitted.
        if (!wav->Finish()) {
            ReportWriteFailure(options.WavPath, wav->Error());
            written = false;
        } else {
            written = Commit(wavOut, options.WavPath) && written;
        }
    }
    // Finish also commits the video's output, so no Commit follows here.
    if (video && !video->Finish()) {
        ReportWriteFailure(options.Video.Path, video->Error());
        written = false;
    }
    // Only a run that the intro itself ended has an exit line; one that used up its frames stops
    // without it. If the last frame asked for is also the one that ends the intro, the line is
    // printed.
    if (!running) {
        // An output on standard output keeps it to itself; the exit line then goes beside it.
        vuv::StdoutConsole console("vuvadeva-record", WritesToStandardOutput(outputs) ? stderr : stdout);
        console.PrintExitLine(platform->ConsoleBytes());
        written = console.Ok() && written;
    }
    return written ? ExitOk : ExitFailed;
}
