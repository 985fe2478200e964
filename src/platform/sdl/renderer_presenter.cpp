/*
 * Converts each Screen's palette indices to ARGB pixels in a streaming texture and has the SDL
 * renderer stretch it into the letterbox. Open must succeed before Show, which uses the renderer
 * and texture unchecked, while SetPalette only fills the lookup table and needs neither. A new
 * palette becomes visible at the next Show, as each one converts the whole picture.
 */
#include "platform/sdl/renderer_presenter.hpp"

#include "platform/sdl/sdl_failure.hpp"
#include "platform/sdl/window_layout.hpp"

namespace vuv {
namespace {

constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

}  // namespace

// The texture is destroyed first because destroying the renderer frees its textures too. Either
// may be null after a failed Open.
RendererPresenter::~RendererPresenter() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

bool RendererPresenter::Open(SDL_Window* window) {
    // vsync is safe here: presenting has a thread of its own (see FrameMailbox).
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) return false;
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
    return texture_ != nullptr && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0;
}

void RendererPresenter::SetPalette(const ColourTable& table) {
    for (int i = 0; i < PaletteEntries; ++i) {
        // Entry i starts at byte 3 * i, so entry 5 is read from bytes 15, 16 and 17.
        pixelOf_[i] = OpaqueAlpha | std::uint32_t{WidenComponent(table[3 * i])} << 16 |
                      std::uint32_t{WidenComponent(table[3 * i + 1])} << 8 | WidenComponent(table[3 * i + 2]);
    }
}

bool RendererPresenter::Show(const Screen& screen, std::string& error) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        error = SdlFailure("cannot update the picture");
        return false;
    }
    for (int y = 0; y < ScreenHeight; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than 320 * 4 = 1280.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* source = screen.data() + y * ScreenWidth;
        for (int x = 0; x < ScreenWidth; ++x) row[x] = pixelOf_[source[x]];
    }
    SDL_UnlockTexture(texture_);
    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.Width, &output.Height) != 0) {
        error = SdlFailure("cannot size the picture");
        return false;
    }
    const Rect letterbox = Letterbox(output);
    const SDL_Rect box{letterbox.X, letterbox.Y, letterbox.Width, letterbox.Height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    // The clear paints the bars and is needed every time, since the back buffer's content is
    // undefined after a present.
    if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &box) != 0) {
        error = SdlFailure("cannot draw the picture");
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace vuv
