#pragma once
// The per-frame screen goldens: a few fixed runs of the driver on the headless platform, one
// line a frame.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/intro.hpp"
#include "platform/headless/headless_platform.hpp"
#include "support/golden_files.hpp"
#include "support/stored_screens.hpp"

namespace vuv::test {

// A run of the driver on the headless platform, without a chip.
struct GoldenRun {
    std::string Name;
    std::vector<std::uint8_t> Noise;
    std::vector<ScriptedKey> Keys;
    std::uint64_t Frames;
};

// Every page typed and moved on at once, then the field restarted after the last page; Space
// while typing and a key without a meaning, then Esc; a slow reader who waits on each page.
inline const std::vector<GoldenRun> GoldenRuns = {
    {"held-space",
     {0x5A, 0xC3, 0xE1, 0x09, 0x4F, 0x7B, 0x26, 0xD8},
     {{1, 1010, KeySpace}, {1100, 1100, KeySpace}},
     1150},
    {"esc", {0x3C}, {{20, 20, KeySpace}, {200, 200, 0x1E}, {230, 230, KeySpace}, {300, 300, KeyEsc}}, 400},
    {"slow-reader",
     {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x10},
     {{250, 250, KeySpace},
      {520, 520, KeySpace},
      {760, 760, KeySpace},
      {1000, 1000, KeySpace},
      {1350, 1350, KeySpace},
      {1400, 1400, KeySpace}},
     1420},
};

inline const char* PageStateName(PageState state) {
    switch (state) {
    case PageState::Typing:
        return "Typing";
    case PageState::PageComplete:
        return "PageComplete";
    case PageState::TextFinished:
        return "TextFinished";
    }
    return "?";
}

// Runs the driver through a golden run and hands each frame to visit(frame, state, screen):
// frame 0 after the start, then one a frame until the run's last frame or Esc. visit returns
// false to stop early.
template <typename Visit>
void RunGolden(const GoldenRun& run, Visit visit) {
    HeadlessOptions options;
    options.Noise = run.Noise;
    options.Keys = run.Keys;
    auto platform = std::make_unique<HeadlessPlatform>(std::move(options));
    auto intro = std::make_unique<Intro>();
    StartIntro(*intro, *platform);
    if (!visit(std::uint64_t{0}, intro->Text.PageState, platform->ScreenBytes())) return;
    bool running = true;
    for (std::uint64_t frame = 1; running && frame <= run.Frames; ++frame) {
        running = StepIntro(*intro, *platform);
        if (!visit(frame, intro->Text.PageState, platform->ScreenBytes())) return;
    }
}

// A frame's line: "FRAME PAGESTATE CRC32-OF-THE-SCREEN".
inline std::string ScreenLine(std::uint64_t frame, PageState state, const Screen& screen) {
    return std::to_string(frame) + " " + PageStateName(state) + " " + Hex32(Crc32(screen));
}

// The lines of a whole run, one a frame.
inline std::vector<std::string> ScreenLines(const GoldenRun& run) {
    std::vector<std::string> lines;
    RunGolden(run, [&](std::uint64_t frame, PageState state, const Screen& screen) {
        lines.push_back(ScreenLine(frame, state, screen));
        return true;
    });
    return lines;
}

// The screen after `frame` frames of the run (or after its last, when Esc ended it sooner).
inline ScreenFrame ScreenAfter(const GoldenRun& run, std::uint64_t frame) {
    ScreenFrame shown{};
    RunGolden(run, [&](std::uint64_t at, PageState, const Screen& screen) {
        shown = screen;
        return at < frame;
    });
    return shown;
}

// The recorder's options for the first `frames` frames of a golden run: its noise, and the
// key presses that fall within them, each key as its make code.
inline std::vector<std::string> RecorderArgs(const GoldenRun& run, std::uint64_t frames) {
    std::string noise;
    for (const std::uint8_t byte : run.Noise) noise += Hex32(byte).substr(6);
    std::string keys;
    for (const ScriptedKey& k : run.Keys) {
        if (k.First > frames) continue;
        keys += (keys.empty() ? "" : ",") + std::to_string(k.First) + "-" +
                std::to_string(std::min<std::uint64_t>(k.Last, frames)) + ":0x" + Hex32(k.Code).substr(6);
    }
    std::vector<std::string> args = {"--frames", std::to_string(frames), "--noise", noise};
    if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
    return args;
}

// The recorder's screen is held against this frame of the first golden run.
inline constexpr std::uint64_t RecorderScreenFrame = 150;

// The checksum at the end of a golden line, "FRAME PAGESTATE CRC32".
inline std::string LineChecksum(const std::string& line) { return line.substr(line.rfind(' ') + 1); }

// Frame `frame` of a run as stored, if the stored screens hold it as `checksum` pins it.
inline std::optional<ScreenFrame> ExpectedScreen(const std::string& run, std::uint64_t frame,
                                                 const std::string& checksum) {
    const std::optional<ScreenFrame> stored = StoredScreen(run, frame);
    if (!stored || Hex32(Crc32(*stored)) != checksum) return std::nullopt;
    return stored;
}

// The screen golden file: "run NAME" and then the run's lines, for each run.
inline std::map<std::string, std::vector<std::string>> ReadScreenGoldens() {
    std::map<std::string, std::vector<std::string>> runs;
    std::ifstream in(ScreenGoldenFile);
    std::vector<std::string>* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("run ", 0) == 0) {
            current = &runs[line.substr(4)];
        } else if (current != nullptr) {
            current->push_back(line);
        }
    }
    return runs;
}

}  // namespace vuv::test
