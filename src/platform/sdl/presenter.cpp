/*
 * Converts the Screen through the palette and draws it into the window, either as a texture on an
 * accelerated renderer or directly in the window surface. Open picks the path, falling back to the
 * surface when the renderer or texture fails, and Show follows it by testing renderer_. For a
 * 32-bit surface, PrepareSurface lays out the box and the scaling maps, and later frames redraw
 * only what differs from shown_, the copy of the indices last drawn. A stale surface or a new
 * palette overrides that comparison, since equal indices then no longer mean equal pixels.
 */
#include "platform/sdl/presenter.hpp"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_failure.hpp"

namespace vuv {
namespace {

constexpr int BytesPer32BitPixel = 4;
constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

SDL_Rect ToSdl(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

// Screen columns [from, to) of one row, each pixel repeated across; out is the window column
// of `from`.
template <int Repeat>
void RepeatPixels(const std::uint8_t* source, int from, int to,
                  const std::array<std::uint32_t, PaletteEntries>& pixelOf, std::uint32_t* out) {
    for (int x = from; x < to; ++x) {
        const std::uint32_t pixel = pixelOf[source[x]];
        for (int i = 0; i < Repeat; ++i) *out++ = pixel;
    }
}

// The repeating loops by whole multiple across (none for 0).
using SpanScaler = void (*)(const std::uint8_t*, int, int, const std::array<std::uint32_t, PaletteEntries>&,
                            std::uint32_t*);
constexpr std::array<SpanScaler, 7> Repeaters = {nullptr,          &RepeatPixels<1>, &RepeatPixels<2>, &RepeatPixels<3>,
                                                 &RepeatPixels<4>, &RepeatPixels<5>, &RepeatPixels<6>};

// Rows are compared in words of this many pixels; only the words that differ are converted.
constexpr int WordPixels = 8;

}  // namespace

bool Presenter::Open(SDL_Window* window, bool useRenderer, std::string& error) {
    window_ = window;
    if (useRenderer) {
        // vsync is safe here: presenting has a thread of its own (see FrameMailbox).
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ != nullptr) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                         ScreenHeight);
            if (texture_ != nullptr && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0) {
                MapPalette();
                return true;
            }
            // Drops the half-built renderer, so that Show takes the surface path; Close also
            // clears window_, which is why it is set again.
            Close();
            window_ = window;
        }
    }
    // The surface path: never let SDL put a (software) GL texture behind the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Stays set although the surface is prepared right here, so the first Show draws every row
    // instead of trusting shown_.
    surfaceStale_ = true;
    return PrepareSurface(error);
}

// The texture goes before its renderer, which would free it as well. The window surface belongs to
// SDL and is only forgotten. Clearing the pointers makes a second call harmless.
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

// Rebuilds pixelOf_ for the format the pixels are written in: ARGB for the texture, otherwise that
// of staging_ if there is one, else the window surface's. Without a renderer one of those two must
// exist, so Open has to come before SetPalette.
void Presenter::MapPalette() {
    const SDL_PixelFormat* format = nullptr;
    if (renderer_ == nullptr) format = (staging_ != nullptr ? staging_ : surface_)->format;
    for (int i = 0; i < PaletteEntries; ++i) {
        const std::uint8_t r = WidenComponent(palette_[3 * i]);
        const std::uint8_t g = WidenComponent(palette_[3 * i + 1]);
        const std::uint8_t b = WidenComponent(palette_[3 * i + 2]);
        // In the ARGB case, components widened to FFh, 80h and 00h give FFFF8000h.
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
        // The pitch is in bytes and may be more than 320 * 4 = 1280, so the row is found in bytes
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* source = screen.data() + y * ScreenWidth;
        for (int x = 0; x < ScreenWidth; ++x) row[x] = pixelOf_[source[x]];
    }
    SDL_UnlockTexture(texture_);
    // Measured on every frame, so this path follows a resize without any stale flag.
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

// Runs again whenever the surface is stale, because a resize invalidates the pointer SDL gave out
// before. Everything derived from the surface's size or format is recomputed here: box, maps, bars
// and pixel values.
bool Presenter::PrepareSurface(std::string& error) {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) {
        error = SdlFailure("cannot draw into the window");
        return false;
    }
    const bool direct = surface_->format->BytesPerPixel == BytesPer32BitPixel;
    // The staging surface has the Screen's fixed size, so it is kept when the window is resized.
    if (!direct && staging_ == nullptr) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (staging_ == nullptr) {
            error = SdlFailure("cannot convert the picture");
            return false;
        }
    }
    box_ = Letterbox({surface_->w, surface_->h});
    FillNearestMap(ScreenWidth, box_.Width, sourceColumn_);
    firstColumnOf_.fill(box_.Width);
    // Going right to left leaves the leftmost window column of each source column: if columns 10
    // and 11 both show source column 5, the entry ends as 10. The fill before it sets the entry
    // past the last source column to the box width, which closes the last span.
    for (int x = box_.Width - 1; x >= 0; --x) firstColumnOf_[sourceColumn_[x]] = x;
    // A box 960 wide gives 3; one 800 wide is no whole multiple of 320 and gives 0, which selects
    // the column map.
    repeat_ = box_.Width % ScreenWidth == 0 ? box_.Width / ScreenWidth : 0;
    std::vector<std::uint16_t> sourceRow;
    FillNearestMap(ScreenHeight, box_.Height, sourceRow);
    firstRowOf_.fill(box_.Height);
    for (int y = box_.Height - 1; y >= 0; --y) firstRowOf_[sourceRow[y]] = y;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));  // the bars
    MapPalette();
    return true;
}

void Presenter::ScaleSpan(const std::uint8_t* source, int from, int to, std::uint32_t* row) const {
    // A whole multiple across (the default window): each pixel repeated, no column map; the
    // common factors get a loop the compiler unrolls.
    if (repeat_ >= 1 && repeat_ < static_cast<int>(Repeaters.size())) {
        // At a multiple of 3, source columns 8 to 15 fill 24 pixels starting at window column 24
        // of the box.
        return Repeaters[static_cast<std::size_t>(repeat_)](source, from, to, pixelOf_, row + firstColumnOf_[from]);
    }
    // Fractional widths and multiples of 7 or more end up here.
    for (int x = firstColumnOf_[from]; x < firstColumnOf_[to]; ++x) row[x] = pixelOf_[source[sourceColumn_[x]]];
}

// Draws the differing words of one row and returns the source columns from the first to past the
// last of them. With changes at columns 3 and 100 the words at 0 and 96 are drawn and {0, 104} is
// returned; the words between already stand in the window row. The caller has found a difference,
// so the span is not empty.
Presenter::Span Presenter::ScaleChangedWords(const std::uint8_t* source, std::uint8_t* shown, std::uint32_t* row) {
    int first = ScreenWidth;
    int last = 0;
    for (int x = 0; x < ScreenWidth; x += WordPixels) {
        std::uint64_t now = 0;
        std::uint64_t before = 0;
        std::memcpy(&now, source + x, WordPixels);
        std::memcpy(&before, shown + x, WordPixels);
        if (now == before) continue;
        // Recorded at once, so the next frame is compared with what the window now holds.
        std::memcpy(shown + x, &now, WordPixels);
        ScaleSpan(source, x, x + WordPixels, row);
        first = std::min(first, x);
        last = x + WordPixels;
    }
    return {first, last};
}

void Presenter::ScaleChangedRows(const Screen& screen, bool all) {
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    updates_.Clear();
    for (int sourceY = 0; sourceY < ScreenHeight; ++sourceY) {
        const std::uint8_t* source = screen.data() + sourceY * ScreenWidth;
        std::uint8_t* shown = shown_.data() + sourceY * ScreenWidth;
        const int top = firstRowOf_[sourceY];
        // The next row's start serves as this row's end: in a box 600 high, source row 10 covers
        // window rows 30 to 32.
        const int bottom = firstRowOf_[sourceY + 1];
        if (top == bottom || (!all && std::memcmp(source, shown, ScreenWidth) == 0)) continue;
        auto* first = reinterpret_cast<std::uint32_t*>(base + (box_.Y + top) * surface_->pitch) + box_.X;
        Span changed{0, ScreenWidth};
        if (all) {
            std::memcpy(shown, source, ScreenWidth);
            ScaleSpan(source, 0, ScreenWidth, first);
        } else {
            changed = ScaleChangedWords(source, shown, first);
        }
        const int left = firstColumnOf_[changed.From];
        const int right = firstColumnOf_[changed.To];
        const std::size_t spanBytes = static_cast<std::size_t>(right - left) * BytesPer32BitPixel;
        // Only the first window row is scaled; the rows below it are copies, limited to the
        // changed span because the rest of them is still right.
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(base + (box_.Y + y) * surface_->pitch + (box_.X + left) * BytesPer32BitPixel, first + left,
                        spanBytes);
        }
        updates_.Add(box_.Y + top, box_.Y + bottom, box_.X + left, box_.X + right);
    }
}

bool Presenter::ShowOnSurface(const Screen& screen, std::string& error) {
    // Kept in a local because the flag is cleared below, while the full update further down still
    // depends on it. When preparing fails the flag stays set and the next Show tries again.
    const bool redrawAll = surfaceStale_;
    if (surfaceStale_) {
        if (!PrepareSurface(error)) return false;
        surfaceStale_ = false;
    }
    if (staging_ != nullptr) {
        // A window that is not 32-bit: convert at 320 x 200 and let SDL scale and convert.
        auto* pixels = static_cast<std::uint32_t*>(staging_->pixels);
        // One index runs through all rows, which relies on staging rows of exactly 320 * 4 = 1280
        // bytes.
        for (int i = 0; i < ScreenBytes; ++i) pixels[i] = pixelOf_[screen[i]];
        // A local copy, since SDL_BlitScaled may write the clipped rectangle back into it.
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
    // Only the pixels that changed are converted and sent; the bars go out after a resize or
    // expose, and every row after a palette change.
    ScaleChangedRows(screen, redrawAll || paletteChanged_);
    paletteChanged_ = false;
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // The bars belong to no source row, so the collected rectangles would miss them; one covering
    // the whole surface replaces them.
    if (redrawAll) {
        updates_.Clear();
        updates_.Add(0, surface_->h, 0, surface_->w);
    }
    // An unchanged frame has no rectangles, sends nothing and counts as shown.
    int updated = 0;
    if (const std::span<const Rect> rects = updates_.Rects(); !rects.empty()) {
        // Rect and SDL_Rect are both four ints in the same order.
        static_assert(sizeof(Rect) == sizeof(SDL_Rect));
        updated = SDL_UpdateWindowSurfaceRects(window_, reinterpret_cast<const SDL_Rect*>(rects.data()),
                                               static_cast<int>(rects.size()));
    }
    if (updated != 0) {
        error = SdlFailure("cannot show the picture");
        return false;
    }
    return true;
}

}  // namespace vuv
