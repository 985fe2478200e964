/*
 * Draws each published Screen on the caller's own thread, and stops passing calls to video_ once
 * displayLost_ is set.
 */
#include "platform/sdl/window_sink.hpp"

#include "platform/sdl/clock_nanos.hpp"

namespace vuv {
namespace {

std::uint64_t ThreadCpuNanos() { return ClockNanos(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace

void WindowSink::Publish(const Screen& screen) {
    if (displayLost_) return;
    // This clock counts the calling thread's CPU time, so time spent blocked inside ServeFrame
    // adds nothing.
    const std::uint64_t before = countCpu_ ? ThreadCpuNanos() : 0;
    video_.ServeFrame(screen, keys_);
    if (countCpu_) presentingNanos_ += ThreadCpuNanos() - before;
}

void WindowSink::SetPalette(const ColourTable& table) {
    if (!displayLost_) video_.SetPalette(table);
}

void WindowSink::RequestTextMode() {
    if (!displayLost_) video_.EndGraphics();
}

double WindowSink::PresentingSeconds() const { return static_cast<double>(presentingNanos_) / NanosPerSecond; }

}  // namespace vuv
