// The audio callback's work, TuneRenderer::Render, must not allocate: an allocation can block
// the audio thread on a lock and cause an underrun.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "data/music_module.hpp"
#include "platform/music/tune_renderer.hpp"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

// A counting replacement for the global new and its deletes. GCC cannot see that the pair
// matches once it inlines them into std::allocator, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vuv::test {
namespace {

TEST(TuneRenderer, RenderAllocatesNothing) {
    const long beforeRenderer = Allocations.load();
    TuneRenderer renderer;
    ASSERT_GT(Allocations.load(), beforeRenderer) << "the renderer's emulator is on the heap, so the count must see it";
    ASSERT_TRUE(renderer.Start(MusicModule));
    constexpr std::size_t Frames = 1024;
    std::vector<std::int16_t> buffer(Frames * TuneRenderer::OutputChannels);
    const long before = Allocations.load();
    // Ten seconds of device buffers: many ticks and rows, both instrument loads and notes.
    for (int i = 0; i < 10 * static_cast<int>(TuneRenderer::SampleRate / Frames); ++i) {
        renderer.Render(buffer.data(), Frames);
    }
    EXPECT_EQ(Allocations.load() - before, 0);
    EXPECT_GT(renderer.Ticks(), 0u);
}

}  // namespace
}  // namespace vuv::test
