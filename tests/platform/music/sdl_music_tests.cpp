// The SDL side of the kit: no device means a clean failure; a device gets the tune at once on
// MusicStart and silence at once on MusicStop.

#include "platform/music/sdl_music.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/music_module.hpp"
#include "platform/music/tune_renderer.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

namespace fs = std::filesystem;

constexpr std::size_t BytesPerSample = 4;
// A generous bound for the audio thread to get going on a loaded machine; not a speed goal.
constexpr auto PatienceLimit = std::chrono::seconds(20);

// Waits until done() holds; false if that takes unreasonably long.
template <typename Done>
bool WaitFor(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + PatienceLimit;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Waits until the file holds at least bytes.
bool WaitForSize(const fs::path& path, std::uintmax_t bytes) {
    return WaitFor([&] {
        std::error_code error;
        return fs::file_size(path, error) >= bytes && !error;
    });
}

TEST(SdlMusic, ProbeFailsCleanlyWhenNoAudioDeviceOpens) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    for (const bool begunEarly : {true, false}) {
        {
            SdlMusic music;
            if (begunEarly) music.BeginProbe();
            EXPECT_FALSE(music.MusicProbe()) << begunEarly;
            EXPECT_FALSE(music.MusicProbe()) << "the answer stays";
            music.MusicStop();  // nothing plays: nothing to do
            // Given back in the background: no device watcher is left polling through the run.
            EXPECT_TRUE(WaitFor([] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }))
                << "a failed probe leaves no audio subsystem behind";
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

TEST(SdlMusic, DeviceGetsTheTuneFromStartAndSilenceFromStop) {
    const fs::path out = fs::path(VUV_BINARY_DIR) / "tests" / "music" / "sdl-disk-audio.raw";
    fs::create_directories(out.parent_path());
    fs::remove(out);
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "disk", 1), 0);
    ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", out.c_str(), 1), 0);
    ASSERT_EQ(setenv("SDL_DISKAUDIODELAY", "1", 1), 0);

    constexpr std::size_t TuneSamples = TuneRenderer::SampleRate;  // one second
    constexpr std::size_t Buffer = SdlMusic::BufferSamples * BytesPerSample;
    std::uintmax_t stoppedAt = 0;
    {
        SdlMusic music;
        ASSERT_TRUE(music.MusicProbe());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        music.MusicStart(MusicModule);
        ASSERT_TRUE(WaitForSize(out, 2 * TuneSamples * BytesPerSample));
        music.MusicStop();
        stoppedAt = fs::file_size(out);
        ASSERT_TRUE(WaitForSize(out, stoppedAt + 4 * Buffer));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the kit quits the audio subsystem it started";

    // The same second as the renderer plays it, found where its first sound is.
    TuneRenderer reference;
    ASSERT_TRUE(reference.Start(MusicModule));
    std::vector<std::int16_t> expected(TuneSamples * TuneRenderer::OutputChannels);
    reference.Render(expected.data(), TuneSamples);
    std::vector<std::uint8_t> expectedBytes(expected.size() * 2);
    std::memcpy(expectedBytes.data(), expected.data(), expectedBytes.size());

    const std::vector<std::uint8_t> written = ReadBytes(out);
    const auto firstSound = [](auto begin, auto end) {
        return static_cast<std::size_t>(std::find_if(begin, end, [](std::uint8_t b) { return b != 0; }) - begin);
    };
    const std::size_t soundAt = firstSound(written.begin(), written.end());
    const std::size_t lead = firstSound(expectedBytes.begin(), expectedBytes.end());
    ASSERT_GE(soundAt, lead);
    const std::size_t tuneAt = soundAt - lead;
    EXPECT_EQ(tuneAt % Buffer, 0u) << "the tune starts with a device buffer";
    ASSERT_GE(written.size(), tuneAt + expectedBytes.size());
    EXPECT_TRUE(
        std::equal(expectedBytes.begin(), expectedBytes.end(), written.begin() + static_cast<std::ptrdiff_t>(tuneAt)));

    // At most the buffer in flight at MusicStop still holds the tune; after it, nothing.
    EXPECT_TRUE(std::all_of(written.begin() + static_cast<std::ptrdiff_t>(stoppedAt + Buffer), written.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace vuv
