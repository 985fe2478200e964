/*
 * Keeps the intro's display state in memory and forwards the rest to the page: frame starts
 * through the hook, noise and music through imported functions. A null hook is skipped, and in
 * silent mode no music function of the page is called.
 */
#include "platform/web/web_platform.hpp"

#include <utility>

#include "platform/web/page_imports.hpp"
#include "services/key_latch.hpp"

namespace vuv {

WebPlatform::WebPlatform(std::vector<std::uint8_t> noise, bool silent, RetraceHook hook)
    : noise_(std::move(noise)), silent_(silent), hook_(hook) {}

void WebPlatform::PressKey(std::uint8_t makeCode) {
    if (latch_ != nullptr) KeyHandler(*latch_, makeCode);
}

void WebPlatform::InstallKeyHandler(KeyLatch& latch) { latch_ = &latch; }

void WebPlatform::SetGraphicsMode() {
    screen_.fill(0);
    textMode_ = false;
    // Called last, so the hook already sees a cleared screen and graphics mode.
    if (hook_ != nullptr) hook_(0);
}

void WebPlatform::WaitRetrace() {
    ++retraces_;
    if (hook_ != nullptr) hook_(retraces_);
}

std::uint8_t WebPlatform::ReadNoiseByte(NoiseSource) {
    // Given noise repeats from its start: with three bytes, the fourth read returns the first
    // again. The empty check also keeps the modulo from dividing by zero.
    const std::size_t read = noiseReads_++;
    if (!noise_.empty()) return noise_[read % noise_.size()];
    return page::RandomByte();
}

bool WebPlatform::MusicProbe() { return !silent_ && page::TuneReady(); }

void WebPlatform::MusicStop() {
    if (!silent_) page::StopTune();
}

// The worklet plays its own copy of the same module, compiled into it from the same source.
void WebPlatform::MusicStart(MusicModuleView) {
    if (!silent_) page::StartTune();
}

void WebPlatform::PrintExitLine(std::span<const std::uint8_t> shown) { exitLine_.assign(shown.begin(), shown.end()); }

}  // namespace vuv
