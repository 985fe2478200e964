#pragma once
// What a failing golden test leaves behind to look at: the expected and the actual frame as
// PNG files through the intro's palette, and their difference (white where a pixel differs),
// under golden-failures/ in the build folder. The failure message names them.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "data/intro_palette.hpp"
#include "platform/host/png_image.hpp"
#include "support/stored_screens.hpp"

namespace vuv::test {

inline const std::filesystem::path FailurePictureDir = std::filesystem::path(VUV_BINARY_DIR) / "golden-failures";

// The difference picture's two colours: the same pixel, a pixel that differs.
inline constexpr ColourTable DifferencePalette = [] {
    ColourTable table{};
    for (int c = 3; c < 6; ++c) table[c] = 63;
    return table;
}();

// Writes one picture; its path, or why it could not be written.
inline std::string WriteFramePicture(const std::filesystem::path& path, const ScreenFrame& frame,
                                     const ColourTable& palette) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return "(cannot write " + path.string() + ")";
    std::string error;
    const bool written = WritePng(out, {frame, ScreenWidth, ScreenHeight}, palette, 1, error);
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) return "(cannot write " + path.string() + ": " + error + ")";
    return path.string();
}

// Writes NAME-actual.png and, when the expected frame is known, NAME-expected.png and
// NAME-difference.png; returns lines for the failure message: the files and which pixels differ.
inline std::string WriteFramePictures(const std::string& name, const std::optional<ScreenFrame>& expected,
                                      const ScreenFrame& actual) {
    std::error_code ignored;
    std::filesystem::create_directories(FailurePictureDir, ignored);
    const auto path = [&](const char* what) { return FailurePictureDir / (name + "-" + what + ".png"); };
    std::string lines = "\n  actual:     " + WriteFramePicture(path("actual"), actual, IntroPalette);
    if (!expected) {
        return lines +
               "\n  expected:   not in the stored screens as the checksums pin it (cmake --build "
               "build/release --target update-golden writes them)";
    }

    ScreenFrame difference{};
    int count = 0;
    int left = ScreenWidth;
    int right = -1;
    int top = ScreenHeight;
    int bottom = -1;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::size_t p = std::size_t(y) * ScreenWidth + x;
            if ((*expected)[p] == actual[p]) continue;
            difference[p] = 1;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    lines += "\n  expected:   " + WriteFramePicture(path("expected"), *expected, IntroPalette);
    lines += "\n  difference: " + WriteFramePicture(path("difference"), difference, DifferencePalette);
    lines += "\n  " + std::to_string(count) + " pixels differ";
    if (count > 0) {
        lines += ", in columns " + std::to_string(left) + " to " + std::to_string(right) + " and rows " +
                 std::to_string(top) + " to " + std::to_string(bottom);
    }
    return lines;
}

}  // namespace vuv::test
