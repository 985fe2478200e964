// vuvadeva-record: runs the intro on the headless platform for a fixed number of frames and
// writes what it shows.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/record_args.hpp"
#include "data/intro_palette.hpp"
#include "driver/intro.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/host/console_text.hpp"
#include "platform/host/png_image.hpp"
#include "platform/music/wav_music_kit.hpp"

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

vuv::KeyScript ScriptOf(const std::vector<vuv::KeyItem>& keys) {
    std::vector<vuv::ScriptedKeys> items;
    items.reserve(keys.size());
    for (const vuv::KeyItem& k : keys) items.push_back({k.First, k.Last, k.Code});
    return vuv::KeyScript(std::move(items));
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
    headless.Keys = ScriptOf(options.Keys);
    // With --wav the tune plays in step with the frames; without it the probe finds no chip.
    std::unique_ptr<vuv::WavFile> wav;
    std::unique_ptr<vuv::WavMusicKit> music;
    std::function<void()> eachRetrace;
    if (!options.WavPath.empty()) {
        wav = std::make_unique<vuv::WavFile>(vuv::TuneRenderer::SampleRate, vuv::TuneRenderer::OutputChannels);
        if (!wav->Open(options.WavPath)) {
            ReportWriteFailure(options.WavPath, wav->Error());
            return ExitOutputFailed;
        }
        music = std::make_unique<vuv::WavMusicKit>(*wav);
        eachRetrace = [kit = music.get()] { kit->AppendFrameAudio(); };
    }
    auto platform = std::make_unique<vuv::HeadlessPlatform>(std::move(headless), music.get(), eachRetrace);
    static vuv::Intro intro;

    vuv::StartIntro(intro, *platform);
    bool running = true;
    for (std::uint64_t frame = 1; running && frame <= options.Frames; ++frame) {
        running = vuv::StepIntro(intro, *platform);
    }

    bool written = WriteOutputs(options, *platform);
    if (wav && !wav->Finish()) {
        ReportWriteFailure(options.WavPath, wav->Error());
        std::remove(options.WavPath.c_str());
        written = false;
    }
    if (!running) {
        std::cout << vuv::Cp437ToUtf8(platform->ConsoleBytes()) << std::flush;
    }
    return written ? ExitOk : ExitOutputFailed;
}
