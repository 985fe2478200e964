#pragma once
// The golden files in tests/golden: per-frame screen checksums of a few fixed runs
// (screen_golden.hpp), and the pinned checksums of the embedded data and of the recorder's
// outputs. The tests compare against them; only the update-golden target writes them
// (tests/support/write_goldens.cpp).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/crc32.hpp"

namespace vuv::test {

inline const std::filesystem::path GoldenDir = std::filesystem::path(VUV_SOURCE_DIR) / "tests" / "golden";
inline const std::filesystem::path ScreenGoldenFile = GoldenDir / "screens.txt";
inline const std::filesystem::path ChecksumGoldenFile = GoldenDir / "checksums.txt";

inline std::string Hex32(std::uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The recorder run whose audio is pinned; it adds its output option and file. (Its screen is
// held against a golden run's: screen_golden.hpp.)
inline constexpr std::uint64_t RecorderWavFrames = 350;
inline const std::vector<std::string> RecorderWavRun = {"--frames", std::to_string(RecorderWavFrames), "--noise",
                                                        "5a3c"};

// The checksum golden file: "NAME CRC32" a line.
inline std::map<std::string, std::uint32_t> ReadChecksumGoldens() {
    std::map<std::string, std::uint32_t> sums;
    std::ifstream in(ChecksumGoldenFile);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hex;
        fields >> name >> hex;
        sums[name] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
    }
    return sums;
}

}  // namespace vuv::test
