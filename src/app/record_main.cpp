// vuvadeva-record: runs the intro on the headless platform for a fixed number of frames and
// writes what it shows.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/record_args.hpp"
#include "app/record_progress.hpp"
#include "app/record_video.hpp"
#include "data/intro_palette.hpp"
#include "driver/intro.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/host/console_text.hpp"
#include "platform/host/png_image.hpp"
#include "platform/music/frame_clocked_tune.hpp"
#include "platform/music/wav_file.hpp"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitOutputFailed = 1;
constexpr int ExitBadArguments = 2;

void ReportWriteFailure(const std::string& path, const std::string& reason) {
    std::cerr << "vuvadeva-record: cannot write " << path << ": " << reason << "\n";
}

bool WriteScreenBytes(const std::string& path, const vuv::Screen& screen) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ReportWriteFailure(path, std::strerror(errno));
        return false;
    }
    const bool complete = std::fwrite(screen.data(), 1, screen.size(), file) == screen.size();
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!complete || !closed) {
        ReportWriteFailure(path, std::strerror(complete ? errno : savedErrno));
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool WriteOutputs(const vuv::RecordOptions& options, const vuv::HeadlessPlatform& platform) {
    bool ok = true;
    if (!options.ScreenPath.empty()) ok = WriteScreenBytes(options.ScreenPath, platform.ScreenBytes()) && ok;
    if (!options.PngPath.empty()) {
        std::string error;
        const vuv::IndexedImage image{platform.ScreenBytes(), vuv::ScreenWidth, vuv::ScreenHeight};
        if (!vuv::WritePng(options.PngPath, image, vuv::IntroPalette, 1, error)) {
            ReportWriteFailure(options.PngPath, error);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vuv::RecordArgsResult parsed = vuv::ParseRecordArgs(args);
    if (!parsed.Options) {
        std::cerr << "vuvadeva-record: " << parsed.Error << "\n";
        return ExitBadArguments;
    }
    const vuv::RecordOptions& options = *parsed.Options;
    if (options.HelpWanted) {
        std::cout << vuv::RecordUsage;
        return ExitOk;
    }

    vuv::HeadlessOptions headless;
    headless.Noise = options.Noise;
    headless.StartUpKeys = vuv::KeysAfterFrame(options.Keys, 0);
    // With --wav or --video the tune plays in step with the frames; without them the probe
    // finds no chip. The video opens first: when it fails no WAV file has been made yet, and
    // when the WAV's fails the video's temporary file goes with it.
    std::unique_ptr<vuv::RecordVideo> video;
    if (!options.Video.Path.empty()) {
        video = std::make_unique<vuv::RecordVideo>();
        if (!video->Open(options.Video)) {
            ReportWriteFailure(options.Video.Path, video->Error());
            return ExitOutputFailed;
        }
    }
    std::unique_ptr<vuv::WavFile> wav;
    if (!options.WavPath.empty()) {
        wav = std::make_unique<vuv::WavFile>(vuv::TuneRenderer::SampleRate, vuv::TuneRenderer::OutputChannels);
        if (!wav->Open(options.WavPath)) {
            ReportWriteFailure(options.WavPath, wav->Error());
            return ExitOutputFailed;
        }
    }
    vuv::AudioSplit audio{wav.get(), video.get()};
    std::unique_ptr<vuv::FrameClockedTune> music;
    if (!audio.Empty()) music = std::make_unique<vuv::FrameClockedTune>(audio);
    auto platform = std::make_unique<vuv::HeadlessPlatform>(headless, music.get());
    static vuv::Intro intro;

    vuv::StartUp(intro, *platform);
    vuv::RestartScene(intro.Field, platform->ScreenMemory(), *platform);
    vuv::ProgressLine progress(options.Frames, vuv::TerminalErrorStream());
    bool running = true;
    for (std::uint64_t frame = 1; running && frame <= options.Frames; ++frame) {
        vuv::RunFrame(intro, *platform);
        for (const std::uint8_t code : vuv::KeysAfterFrame(options.Keys, frame)) platform->PressKey(code);
        running = vuv::DispatchKey(intro, *platform);
        if (video) video->AddFrame(*platform);
        progress.Update(frame);
    }
    progress.Finish();

    bool written = WriteOutputs(options, *platform);
    if (wav && !wav->Finish()) {
        ReportWriteFailure(options.WavPath, wav->Error());
        std::remove(options.WavPath.c_str());
        written = false;
    }
    if (video && !video->Finish()) {
        ReportWriteFailure(options.Video.Path, video->Error());
        written = false;
    }
    if (!running) {
        std::cout << vuv::Cp437ToUtf8(platform->ConsoleBytes()) << std::flush;
    }
    return written ? ExitOk : ExitOutputFailed;
}
