#include "platform/headless/headless_platform.hpp"

#include <random>
#include <utility>

namespace vuv {
namespace {

std::uint8_t RandomByte(NoiseSource) {
    static std::random_device device;
    return static_cast<std::uint8_t>(device());
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options, MusicKit* music, std::function<void()> eachRetrace)
    : options_(std::move(options)),
      keyWork_(2 * options_.Keys.size()),
      run_({options_.Noise, KeyScript(options_.Keys, keyWork_), options_.Attract}),
      music_(music),
      eachRetrace_(std::move(eachRetrace)) {}

void HeadlessPlatform::InstallKeyHandler(KeyLatch& latch) {
    calls_.push_back(PlatformCall::InstallKeyHandler);
    run_.InstallKeyHandler(latch);
}

void HeadlessPlatform::ReleaseKeyHandler() {
    calls_.push_back(PlatformCall::ReleaseKeyHandler);
    run_.ReleaseKeyHandler();
}

void HeadlessPlatform::SetGraphicsMode() {
    calls_.push_back(PlatformCall::SetGraphicsMode);
    screen_.fill(0);
    // Keys typed while the display comes up arrive here, after the handler is in place.
    run_.AtGraphicsMode();
}

void HeadlessPlatform::LoadPalette(const ColourTable& table) {
    calls_.push_back(PlatformCall::LoadPalette);
    palette_ = table;
}

void HeadlessPlatform::WaitRetrace() {
    if (eachRetrace_) eachRetrace_();
    // Nothing reads the latch before this frame's work is done, so a press delivered here
    // is one made after the frame.
    run_.AtRetrace();
}

// Text mode leaves the Screen as it was, so the last frame can still be written out.
void HeadlessPlatform::SetTextMode() { calls_.push_back(PlatformCall::SetTextMode); }

std::uint8_t HeadlessPlatform::ReadNoiseByte(NoiseSource source) { return run_.ReadNoiseByte(source, RandomByte); }

bool HeadlessPlatform::MusicProbe() {
    calls_.push_back(PlatformCall::MusicProbe);
    return music_ != nullptr ? music_->MusicProbe() : options_.ChipAnswers;
}

void HeadlessPlatform::MusicStop() {
    calls_.push_back(PlatformCall::MusicStop);
    if (music_ != nullptr) music_->MusicStop();
}

void HeadlessPlatform::MusicStart(MusicModuleView module) {
    calls_.push_back(PlatformCall::MusicStart);
    if (music_ != nullptr) music_->MusicStart(module);
}

void HeadlessPlatform::PrintExitLine(std::span<const std::uint8_t> shown) {
    calls_.push_back(PlatformCall::PrintExitLine);
    console_.assign(shown.begin(), shown.end());
}

}  // namespace vuv
