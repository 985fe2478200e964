// write_goldens RECORDER: writes the golden files in tests/golden afresh from the current
// build. Run it only through the update-golden target, after a change that is meant to change
// what the intro shows or plays; then review and commit the files.

#include <fstream>
#include <iostream>

#include "data/font_sheet.hpp"
#include "data/music_module.hpp"
#include "support/process_runner.hpp"
#include "support/screen_golden.hpp"

namespace {

using namespace vuv::test;

// The checksum lines of every run, and beside them each run's screens themselves.
bool WriteScreenGoldens() {
    std::ofstream out(ScreenGoldenFile, std::ios::binary);
    out << "# Per frame: the frame, the PageState after it, the CRC-32 of the 64,000 screen bytes.\n"
           "# Frame 0 is the screen after start-up and the first scene. Written by the update-golden target.\n";
    for (const GoldenRun& run : GoldenRuns) {
        out << "run " << run.Name << "\n";
        std::vector<std::uint8_t> screens;
        RunGolden(run, [&](std::uint64_t frame, vuv::PageState state, const vuv::Screen& screen) {
            out << ScreenLine(frame, state, screen) << "\n";
            screens.insert(screens.end(), screen.begin(), screen.end());
            return true;
        });
        if (!WriteStoredScreens(StoredScreensFile(run.Name), screens)) return false;
    }
    return static_cast<bool>(out);
}

// The CRC-32 of the file a recorder run writes with the given output option.
bool RecorderChecksum(const std::string& recorder, std::vector<std::string> args, const std::string& option,
                      std::uint32_t& sum) {
    const ScratchDir scratch;
    const auto file = scratch / "output";
    args.insert(args.end(), {option, file.string()});
    const ProcessResult run = Run(recorder, args, scratch);
    if (run.status != 0) {
        std::cerr << "write_goldens: the recorder failed: " << run.err;
        return false;
    }
    sum = Crc32(ReadBytes(file));
    return true;
}

bool WriteChecksumGoldens(const std::string& recorder) {
    std::uint32_t wav = 0;
    if (!RecorderChecksum(recorder, RecorderWavRun, "--wav", wav)) return false;
    std::ofstream out(ChecksumGoldenFile, std::ios::binary);
    out << "# CRC-32 of the embedded data and of the recorder's audio (the run is in\n"
           "# tests/support/golden_files.hpp). Written by the update-golden target.\n"
        << "font-sheet " << Hex32(Crc32(vuv::FontSheet)) << "\n"
        << "music-module " << Hex32(Crc32(vuv::MusicModule)) << "\n"
        << "recorder-wav " << Hex32(wav) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_goldens RECORDER\n";
        return 2;
    }
    if (!WriteScreenGoldens() || !WriteChecksumGoldens(argv[1])) {
        std::cerr << "write_goldens: cannot write the golden files in " << GoldenDir.string() << "\n";
        return 1;
    }
    std::cout << "wrote " << ScreenGoldenFile.string() << ", the stored screens beside it and "
              << ChecksumGoldenFile.string() << "\n";
    return 0;
}
