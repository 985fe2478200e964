#include "platform/headless/headless_platform.hpp"

#include <random>
#include <utility>

#include "services/key_latch.hpp"

namespace vuv {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options, MusicKit* music, std::function<void()> eachRetrace)
    : options_(std::move(options)), music_(music), eachRetrace_(std::move(eachRetrace)) {}

void HeadlessPlatform::PressKey(std::uint8_t makeCode) {
    if (latch_ != nullptr) KeyHandler(*latch_, makeCode);
}

void HeadlessPlatform::InstallKeyHandler(KeyLatch& latch) {
    calls_.push_back(PlatformCall::InstallKeyHandler);
    latch_ = &latch;
}

void HeadlessPlatform::ReleaseKeyHandler() {
    calls_.push_back(PlatformCall::ReleaseKeyHandler);
    latch_ = nullptr;
}

void HeadlessPlatform::SetGraphicsMode() {
    calls_.push_back(PlatformCall::SetGraphicsMode);
    screen_.fill(0);
    // Keys typed while the display comes up arrive here, after the handler is in place.
    options_.Keys.PressesAfter(0, [this](std::uint8_t code) { PressKey(code); });
}

void HeadlessPlatform::LoadPalette(const ColourTable& table) {
    calls_.push_back(PlatformCall::LoadPalette);
    palette_ = table;
}

void HeadlessPlatform::WaitRetrace() {
    ++retraces_;
    if (eachRetrace_) eachRetrace_();
    // Nothing reads the latch before this frame's work is done, so a press delivered here
    // is one made after the frame.
    options_.Keys.PressesAfter(retraces_, [this](std::uint8_t code) { PressKey(code); });
}

// Text mode leaves the Screen as it was, so the last frame can still be written out.
void HeadlessPlatform::SetTextMode() { calls_.push_back(PlatformCall::SetTextMode); }

std::uint8_t HeadlessPlatform::ReadNoiseByte(NoiseSource) {
    const std::size_t read = noiseReads_++;
    if (!options_.Noise.empty()) return options_.Noise[read % options_.Noise.size()];
    static std::random_device device;
    return static_cast<std::uint8_t>(device());
}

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
