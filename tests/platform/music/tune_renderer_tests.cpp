// The tune as the kit plays it: emulated OPL2 audio ticked at 18.2 Hz of rendered samples.

#include "platform/music/tune_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "data/hsc_layout.hpp"
#include "data/music_module.hpp"
#include "platform/music/song_outline.hpp"
#include "support/tune_facts.hpp"

namespace vuv {
namespace {

using test::LoopOrder;
using test::SongOrders;
constexpr std::uint64_t TicksPerRow = 2;  // the tune's speed, F1
constexpr std::uint64_t SongTicks = SongOrders * hsc::RowCount * TicksPerRow;
constexpr std::size_t Stereo = TuneRenderer::OutputChannels;
constexpr std::uint64_t Rate = TuneRenderer::SampleRate;
constexpr int FullScale = 32767;
// An order whose RMS stays below this (about -50 dBFS) counts as silent.
constexpr double SilentRms = 100.0;

std::vector<std::int16_t> RenderInChunks(TuneRenderer& renderer, std::size_t samples, std::vector<std::size_t> sizes) {
    std::vector<std::int16_t> out(samples * Stereo);
    std::size_t done = 0;
    for (std::size_t i = 0; done < samples; ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], samples - done);
        renderer.Render(out.data() + done * Stereo, n);
        done += n;
    }
    return out;
}

TEST(SongOutline, ReachesTheLastOrderAndGoesOnAtTheVerse) {
    const auto song = OutlineSong(MusicModule);
    ASSERT_TRUE(song);
    std::vector<unsigned> expected(SongOrders);
    std::iota(expected.begin(), expected.end(), 0u);
    expected.push_back(LoopOrder);
    EXPECT_EQ(song->Orders, expected);
    EXPECT_EQ(song->Ticks, SongTicks);
}

// A pass ends where the row it goes on with is played: the tune's jump on its last row still
// sounds for the rest of that row, and without the jump the song runs into the end mark and
// goes on at the first entry after the same number of ticks.
TEST(SongOutline, APassEndsWhereTheNextBegins) {
    constexpr std::uint8_t PositionJump = 0xD0;
    const std::size_t outro = MusicModule[hsc::OrderOffset + SongOrders - 1];
    std::array<std::uint8_t, hsc::ModuleBytes> unjumped{};
    std::copy(MusicModule.begin(), MusicModule.end(), unjumped.begin());
    for (std::size_t c = 0; c < hsc::ChannelCount; ++c) {
        std::uint8_t& effect = unjumped[hsc::CellOffset(outro, hsc::RowCount - 1, c) + 1];
        if ((effect & 0xF0) == PositionJump) effect = 0;
    }
    ASSERT_FALSE(std::equal(unjumped.begin(), unjumped.end(), MusicModule.begin()));
    const auto song = OutlineSong(unjumped);
    ASSERT_TRUE(song);
    ASSERT_EQ(song->Orders.size(), SongOrders + 1);
    EXPECT_EQ(song->Orders.back(), 0u);
    EXPECT_EQ(song->Ticks, SongTicks);
}

// One pass of the whole song through the emulator, plus a little of the repeat: every order sounds,
// nothing reaches full scale, and the player carries on at the first verse.
TEST(TunePlayback, WholeSongIsAudibleInEveryOrderAndNeverClips) {
    TuneRenderer renderer;
    ASSERT_TRUE(renderer.Start(MusicModule));
    constexpr std::size_t Chunk = 4096;
    std::vector<std::int16_t> buffer(Chunk * Stereo);
    std::vector<double> energy(SongOrders, 0.0);
    std::vector<std::uint64_t> samples(SongOrders, 0);
    std::vector<unsigned> visited;
    int peak = 0;
    const std::uint64_t total = TickStartSample(SongTicks) + 2 * Rate;
    while (renderer.SamplesRendered() < total) {
        const unsigned order = renderer.Order();  // where the next row comes from
        renderer.Render(buffer.data(), Chunk);
        if (order >= SongOrders) continue;  // resting on the end mark for a moment
        if (visited.empty() || visited.back() != order) visited.push_back(order);
        for (const std::int16_t s : buffer) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy[order] += static_cast<double>(s) * s;
        }
        samples[order] += buffer.size();
    }
    for (std::size_t i = 0; i < SongOrders; ++i) {
        ASSERT_GT(samples[i], 0u) << "order " << i;
        EXPECT_GT(std::sqrt(energy[i] / static_cast<double>(samples[i])), SilentRms) << "order " << i;
    }
    EXPECT_LT(peak, FullScale);
    ASSERT_GE(visited.size(), SongOrders + 1);
    EXPECT_EQ(visited[SongOrders - 1], SongOrders - 1);
    EXPECT_EQ(visited[SongOrders], LoopOrder);
}

// The tune repeats without end, so its loop must not sound like a stop: from two seconds before
// the loop point to two seconds after it, no quarter of a second is quieter than the tune's
// quietest breaks.
TEST(TunePlayback, TheLoopGoesOnWithoutADip) {
    constexpr std::uint64_t Window = Rate / 4;
    constexpr std::uint64_t Around = 2 * Rate;
    constexpr double QuietestDbfs = -38.0;
    TuneRenderer renderer;
    ASSERT_TRUE(renderer.Start(MusicModule));
    const std::uint64_t loop = TickStartSample(SongTicks);
    std::vector<std::int16_t> window(Window * Stereo);
    while (renderer.SamplesRendered() < loop - Around) {
        renderer.Render(window.data(), std::min(Window, loop - Around - renderer.SamplesRendered()));
    }
    for (std::uint64_t at = loop - Around; at < loop + Around; at += Window) {
        renderer.Render(window.data(), Window);
        double energy = 0.0;
        for (const std::int16_t s : window) energy += static_cast<double>(s) * s;
        const double rms = std::sqrt(energy / static_cast<double>(window.size()));
        const double dbfs = 20.0 * std::log10(std::max(rms, 1.0) / FullScale);
        const double seconds = (static_cast<double>(at) - static_cast<double>(loop)) / Rate;
        EXPECT_GE(dbfs, QuietestDbfs) << "the window at " << seconds << " s from the loop point";
    }
}

TEST(TunePlayback, TicksFollowEighteenPointTwoHertzOfSamples) {
    TuneRenderer renderer;
    ASSERT_TRUE(renderer.Start(MusicModule));
    struct Mark {
        std::uint64_t Samples, Ticks;
    };
    // A tick is played at the start of each 1/18.2 s; ten seconds hold exactly 182.
    const Mark marks[] = {{1, 1}, {2731, 1}, {2732, 2}, {Rate, 19}, {10 * Rate, 182}};
    std::vector<std::int16_t> buffer(997 * Stereo);
    for (const Mark& m : marks) {
        while (renderer.SamplesRendered() < m.Samples) {
            renderer.Render(buffer.data(), std::min<std::uint64_t>(997, m.Samples - renderer.SamplesRendered()));
        }
        EXPECT_EQ(renderer.Ticks(), m.Ticks) << "after " << m.Samples << " samples";
    }
    // 182 ticks at two a row: 91 rows, so order 1 plays its row 27 next.
    EXPECT_EQ(renderer.Order(), 1u);
    EXPECT_EQ(renderer.Row(), 27u);
}

TEST(TunePlayback, ChunkSizesDoNotChangeTheSound) {
    constexpr std::size_t Samples = 3 * Rate;
    TuneRenderer whole, pieces;
    ASSERT_TRUE(whole.Start(MusicModule));
    ASSERT_TRUE(pieces.Start(MusicModule));
    EXPECT_EQ(RenderInChunks(whole, Samples, {Samples}), RenderInChunks(pieces, Samples, {1, 511, 2732, 4096, 37}));
}

TEST(TunePlayback, StopSilencesAtOnceAndStartPlaysFromTheTop) {
    constexpr std::size_t Samples = 2 * Rate;
    TuneRenderer renderer;
    ASSERT_TRUE(renderer.Start(MusicModule));
    const std::vector<std::int16_t> first = RenderInChunks(renderer, Samples, {1024});
    ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](std::int16_t s) { return s != 0; }));

    renderer.Stop();
    EXPECT_FALSE(renderer.Playing());
    const std::vector<std::int16_t> stopped = RenderInChunks(renderer, 1024, {1024});
    EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](std::int16_t s) { return s == 0; }));

    ASSERT_TRUE(renderer.Start(MusicModule));
    EXPECT_EQ(renderer.Order(), 0u);
    EXPECT_EQ(RenderInChunks(renderer, Samples, {1024}), first);
}

}  // namespace
}  // namespace vuv
