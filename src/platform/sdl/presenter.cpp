#include "platform/sdl/presenter.hpp"

#include <cstring>

namespace vuv {
namespace {

constexpr int BytesPer32BitPixel = 4;
constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

std::string SdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

SDL_Rect ToSdl(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

}  // namespace

bool Presenter::Open(SDL_Window* window, bool useRenderer, std::string& error) {
    window_ = window;
    if (useRenderer) {
        // vsync is safe here: presenting has a thread of its own (see FrameMailbox).
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ != nullptr) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         ScreenWidth, ScreenHeight);
            if (texture_ != nullptr && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0) {
                MapPalette();
                return true;
            }
            Close();
            window_ = window;
        }
    }
    // The surface path: never let SDL put a (software) GL texture behind the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surfaceStale_ = true;
    return PrepareSurface(error);
}

void Presenter::Close() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    texture_ = nullptr;
    renderer_ = nullptr;
    staging_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
}

void Presenter::SetPalette(const ColourTable& table) {
    palette_ = table;
    MapPalette();
}

void Presenter::MapPalette() {
    const SDL_PixelFormat* format = nullptr;
    if (renderer_ == nullptr) format = (staging_ != nullptr ? staging_ : surface_)->format;
    for (int i = 0; i < PaletteEntries; ++i) {
        const std::uint8_t r = WidenComponent(palette_[3 * i]);
        const std::uint8_t g = WidenComponent(palette_[3 * i + 1]);
        const std::uint8_t b = WidenComponent(palette_[3 * i + 2]);
        pixelOf_[i] = format != nullptr ? SDL_MapRGB(format, r, g, b)
                                        : OpaqueAlpha | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    }
}

bool Presenter::Show(const Screen& screen, std::string& error) {
    return renderer_ != nullptr ? ShowOnRenderer(screen, error) : ShowOnSurface(screen, error);
}

bool Presenter::ShowOnRenderer(const Screen& screen, std::string& error) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        error = SdlFailure("cannot update the picture");
        return false;
    }
    for (int y = 0; y < ScreenHeight; ++y) {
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
    const SDL_Rect box = ToSdl(Letterbox(output));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &box) != 0) {
        error = SdlFailure("cannot draw the picture");
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

bool Presenter::PrepareSurface(std::string& error) {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
        error = SdlFailure("cannot draw into the window");
        return false;
    }
    const bool direct = surface_->format->BytesPerPixel == BytesPer32BitPixel;
    if (!direct && staging_ == nullptr) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (staging_ == nullptr) {
            error = SdlFailure("cannot convert the picture");
            return false;
        }
    }
    box_ = Letterbox({surface_->w, surface_->h});
    FillNearestMap(ScreenWidth, box_.Width, sourceColumn_);
    FillNearestMap(ScreenHeight, box_.Height, sourceRow_);
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));  // the bars
    MapPalette();
    return true;
}

void Presenter::ScaleInto(const Screen& screen) {
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(box_.Width) * BytesPer32BitPixel;
    const std::uint32_t* previous = nullptr;
    for (int y = 0; y < box_.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + (box_.Y + y) * surface_->pitch) + box_.X;
        const int sourceY = sourceRow_[y];
        if (previous != nullptr && sourceRow_[y - 1] == sourceY) {
            std::memcpy(row, previous, rowBytes);  // the same Screen row, once more
        } else {
            const std::uint8_t* source = screen.data() + sourceY * ScreenWidth;
            for (int x = 0; x < box_.Width; ++x) row[x] = pixelOf_[source[sourceColumn_[x]]];
        }
        previous = row;
    }
}

bool Presenter::ShowOnSurface(const Screen& screen, std::string& error) {
    const bool redrawAll = surfaceStale_;
    if (surfaceStale_) {
        if (!PrepareSurface(error)) return false;
        surfaceStale_ = false;
    }
    if (staging_ != nullptr) {
        // A window that is not 32-bit: convert at 320 x 200 and let SDL scale and convert.
        for (int i = 0; i < ScreenBytes; ++i) static_cast<std::uint32_t*>(staging_->pixels)[i] = pixelOf_[screen[i]];
        SDL_Rect box = ToSdl(box_);
        if (SDL_BlitScaled(staging_, nullptr, surface_, &box) != 0) {
            error = SdlFailure("cannot scale the picture");
            return false;
        }
    } else {
        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
            error = SdlFailure("cannot draw into the window");
            return false;
        }
        ScaleInto(screen);
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    }
    // Only the picture changes from frame to frame; the bars go out after a resize or expose.
    const SDL_Rect box = ToSdl(box_);
    const int updated = redrawAll ? SDL_UpdateWindowSurface(window_) : SDL_UpdateWindowSurfaceRects(window_, &box, 1);
    if (updated != 0) {
        error = SdlFailure("cannot show the picture");
        return false;
    }
    return true;
}

}  // namespace vuv
