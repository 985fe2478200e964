#pragma once
// The screens of a golden run themselves, beside its checksums: tests/golden/RUN.screens.xz
// holds every frame's 64,000 bytes one after the other, xz-compressed (the frames repeat each
// other so much that 90 MB of them take about 300 kB). A failing golden test reads the
// expected frame from there and shows it; only the update-golden target writes the files.

#include <lzma.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/screen.hpp"
#include "support/golden_files.hpp"

namespace vuv::test {

using ScreenFrame = std::array<std::uint8_t, ScreenBytes>;

inline std::filesystem::path StoredScreensFile(const std::string& run) { return GoldenDir / (run + ".screens.xz"); }

// xz's strongest preset: its 64 MiB dictionary reaches back over a thousand frames.
inline constexpr std::uint32_t StoredScreensPreset = 9;

// Compresses the screens, one after the other, into the file; false when it cannot.
inline bool WriteStoredScreens(const std::filesystem::path& path, std::span<const std::uint8_t> screens) {
    std::vector<std::uint8_t> packed(lzma_stream_buffer_bound(screens.size()));
    std::size_t size = 0;
    if (lzma_easy_buffer_encode(StoredScreensPreset, LZMA_CHECK_CRC64, nullptr, screens.data(), screens.size(),
                                packed.data(), &size, packed.size()) != LZMA_OK) {
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Reads the stored screens of a run frame by frame, from frame 0.
class StoredScreens {
public:
    explicit StoredScreens(const std::filesystem::path& path) : in_(path, std::ios::binary) {
        ok_ = in_.is_open() && lzma_stream_decoder(&stream_, UINT64_MAX, 0) == LZMA_OK;
    }
    ~StoredScreens() { lzma_end(&stream_); }
    StoredScreens(const StoredScreens&) = delete;
    StoredScreens& operator=(const StoredScreens&) = delete;

    // The next frame, or false at the end of the file or on damaged data.
    bool Next(ScreenFrame& frame) {
        stream_.next_out = frame.data();
        stream_.avail_out = frame.size();
        while (ok_ && stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && !in_.eof()) {
                in_.read(reinterpret_cast<char*>(chunk_.data()), static_cast<std::streamsize>(chunk_.size()));
                stream_.next_in = chunk_.data();
                stream_.avail_in = static_cast<std::size_t>(in_.gcount());
            }
            const lzma_ret ret = lzma_code(&stream_, in_.eof() ? LZMA_FINISH : LZMA_RUN);
            if (ret != LZMA_OK) ok_ = false;  // the stream's end (LZMA_STREAM_END) or a fault
        }
        return stream_.avail_out == 0;
    }

private:
    std::ifstream in_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    std::array<std::uint8_t, 1 << 16> chunk_{};
    bool ok_ = false;
};

// Frame `frame` of a run's stored screens, or nothing when the file lacks it.
inline std::optional<ScreenFrame> StoredScreen(const std::string& run, std::uint64_t frame) {
    StoredScreens stored(StoredScreensFile(run));
    ScreenFrame screen{};
    for (std::uint64_t f = 0; f <= frame; ++f) {
        if (!stored.Next(screen)) return std::nullopt;
    }
    return screen;
}

}  // namespace vuv::test
