#include "platform/web/web_platform.hpp"

#include "platform/web/page_imports.hpp"

namespace vuv {
namespace {

std::uint8_t PageRandomByte(NoiseSource) { return page::RandomByte(); }

}  // namespace

void WebPlatform::SetGraphicsMode() {
    screen_.fill(0);
    textMode_ = false;
    run_.AtGraphicsMode();
}

std::uint8_t WebPlatform::ReadNoiseByte(NoiseSource source) { return run_.ReadNoiseByte(source, PageRandomByte); }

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
