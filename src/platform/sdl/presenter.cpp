#include "platform/sdl/sdl_failure.hpp"
#include "platform/sdl/presenter.hpp"

#include <cstring>

namespace vuv {
namespace {

constexpr int BytesPer32BitPixel = 4;
constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

SDL_Rect ToSdl(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

template <int Repeat>
void RepeatPixels(const std::uint8_t* source, const std::array<std::uint32_t, PaletteEntries>& pixelOf,
                  std::uint32_t* row) {
    for (int x = 0; x < ScreenWidth; ++x) {
        const std::uint32_t pixel = pixelOf[source[x]];
        for (int i = 0; i < Repeat; ++i) *row++ = pixel;
    }
}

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
    paletteChanged_ = true;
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
    std::vector<std::uint16_t> sourceRow;
    FillNearestMap(ScreenHeight, box_.Height, sourceRow);
    firstRowOf_.fill(box_.Height);
    for (int y = box_.Height - 1; y >= 0; --y) firstRowOf_[sourceRow[y]] = y;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));  // the bars
    MapPalette();
    return true;
}

void Presenter::ScaleRow(const std::uint8_t* source, std::uint32_t* row) const {
    // A whole multiple across (the default window): each pixel repeated, no column map; the
    // common factors get a loop the compiler unrolls.
    switch (box_.Width == ScreenWidth * (box_.Width / ScreenWidth) ? box_.Width / ScreenWidth : 0) {
    // clang-format off
    case 1: return RepeatPixels<1>(source, pixelOf_, row);
    case 2: return RepeatPixels<2>(source, pixelOf_, row);
    case 3: return RepeatPixels<3>(source, pixelOf_, row);
    case 4: return RepeatPixels<4>(source, pixelOf_, row);
    case 5: return RepeatPixels<5>(source, pixelOf_, row);
    case 6: return RepeatPixels<6>(source, pixelOf_, row);
    // clang-format on
    default:
        for (int x = 0; x < box_.Width; ++x) row[x] = pixelOf_[source[sourceColumn_[x]]];
    }
}

int Presenter::ScaleChangedRows(const Screen& screen, bool all) {
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(box_.Width) * BytesPer32BitPixel;
    int rects = 0;
    bool extending = false;  // the previous Screen row changed too: one rectangle for both
    for (int sourceY = 0; sourceY < ScreenHeight; ++sourceY) {
        const std::uint8_t* source = screen.data() + sourceY * ScreenWidth;
        std::uint8_t* shown = shown_.data() + sourceY * ScreenWidth;
        const int top = firstRowOf_[sourceY];
        const int bottom = firstRowOf_[sourceY + 1];
        if ((!all && std::memcmp(source, shown, ScreenWidth) == 0) || top == bottom) {
            extending = false;
            continue;
        }
        std::memcpy(shown, source, ScreenWidth);
        auto* first = reinterpret_cast<std::uint32_t*>(base + (box_.Y + top) * surface_->pitch) + box_.X;
        ScaleRow(source, first);
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(base + (box_.Y + y) * surface_->pitch + box_.X * BytesPer32BitPixel, first, rowBytes);
        }
        if (extending) {
            changedRects_[rects - 1].h += bottom - top;
        } else {
            changedRects_[rects++] = {box_.X, box_.Y + top, box_.Width, bottom - top};
        }
        extending = true;
    }
    return rects;
}

bool Presenter::ShowOnSurface(const Screen& screen, std::string& error) {
    const bool redrawAll = surfaceStale_;
    if (surfaceStale_) {
        if (!PrepareSurface(error)) return false;
        surfaceStale_ = false;
    }
    if (staging_ != nullptr) {
        // A window that is not 32-bit: convert at 320 x 200 and let SDL scale and convert.
        auto* pixels = static_cast<std::uint32_t*>(staging_->pixels);
        for (int i = 0; i < ScreenBytes; ++i) pixels[i] = pixelOf_[screen[i]];
        SDL_Rect box = ToSdl(box_);
        if (SDL_BlitScaled(staging_, nullptr, surface_, &box) != 0 || SDL_UpdateWindowSurface(window_) != 0) {
            error = SdlFailure("cannot show the picture");
            return false;
        }
        return true;
    }
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        error = SdlFailure("cannot draw into the window");
        return false;
    }
    // Only the rows that changed are converted and sent; the bars go out after a resize or
    // expose, and every row after a palette change.
    const int rects = ScaleChangedRows(screen, redrawAll || paletteChanged_);
    paletteChanged_ = false;
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    int updated = 0;
    if (redrawAll) {
        updated = SDL_UpdateWindowSurface(window_);
    } else if (rects > 0) {
        updated = SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(), rects);
    }
    if (updated != 0) {
        error = SdlFailure("cannot show the picture");
        return false;
    }
    return true;
}

}  // namespace vuv
