#pragma once
// The per-frame screen goldens: a few fixed runs of the driver on the headless platform, one
// line a frame.

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/intro.hpp"
#include "platform/headless/headless_platform.hpp"
#include "support/golden_files.hpp"

namespace vuv::test {

// A run of the driver on the headless platform, without a chip.
struct GoldenRun {
    std::string Name;
    std::vector<std::uint8_t> Noise;
    std::vector<ScriptedKeys> Keys;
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

// "FRAME PAGESTATE CRC32-OF-THE-SCREEN", frame 0 after the start, then one line a frame until
// the run's last frame or Esc.
inline std::vector<std::string> ScreenLines(const GoldenRun& run) {
    HeadlessOptions options;
    options.Noise = run.Noise;
    options.Keys = KeyScript(run.Keys);
    auto platform = std::make_unique<HeadlessPlatform>(std::move(options));
    auto intro = std::make_unique<Intro>();
    std::vector<std::string> lines;
    const auto line = [&](std::uint64_t frame) {
        lines.push_back(std::to_string(frame) + " " + PageStateName(intro->Text.State) + " " +
                        Hex32(Crc32(platform->ScreenBytes())));
    };
    StartIntro(*intro, *platform);
    line(0);
    bool running = true;
    for (std::uint64_t frame = 1; running && frame <= run.Frames; ++frame) {
        running = StepIntro(*intro, *platform);
        line(frame);
    }
    return lines;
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
