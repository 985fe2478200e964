#include "platform/sdl/software_presenter.hpp"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_failure.hpp"

namespace vuv {
namespace {

constexpr int BytesPer32BitPixel = 4;

SDL_Rect ToSdl(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

}  // namespace

bool SoftwarePresenter::Open(SDL_Window* window, std::string& error) {
    window_ = window;
    // Never let SDL put a (software) GL texture behind the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surfaceStale_ = true;
    return PrepareSurface(error);
}

void SoftwarePresenter::Close() {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    sharedImage_.Close();
    staging_ = nullptr;
    surface_ = nullptr;
    pixels_ = nullptr;
    window_ = nullptr;
}

void SoftwarePresenter::SetPalette(const ColourTable& table) {
    palette_ = table;
    paletteChanged_ = true;
    MapPalette();
}

void SoftwarePresenter::MapPalette() {
    for (int i = 0; i < PaletteEntries; ++i) {
        pixelOf_[i] = MapRgb(WidenComponent(palette_[3 * i]), WidenComponent(palette_[3 * i + 1]),
                             WidenComponent(palette_[3 * i + 2]));
    }
}

std::uint32_t SoftwarePresenter::MapRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    if (sharedImage_.IsOpen()) return sharedImage_.MapRgb(r, g, b);
    return SDL_MapRGB((staging_ != nullptr ? staging_ : surface_)->format, r, g, b);
}

// On a local X server the window's pixels are an image shared with the server (see
// X11SharedImage); elsewhere they are SDL's window surface.
bool SoftwarePresenter::PrepareTarget(std::string& error) {
    if (trySharedImage_) {
        Size window;
        SDL_GetWindowSize(window_, &window.Width, &window.Height);
        if (!sharedImage_.IsOpen() || sharedImage_.Extent() != window) trySharedImage_ = sharedImage_.Open(window_);
    }
    if (sharedImage_.IsOpen()) {
        pixels_ = sharedImage_.Pixels();
        pitch_ = sharedImage_.Pitch();
        target_ = sharedImage_.Extent();
        return true;
    }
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
    pixels_ = static_cast<std::uint8_t*>(surface_->pixels);
    pitch_ = surface_->pitch;
    target_ = {surface_->w, surface_->h};
    return true;
}

bool SoftwarePresenter::PrepareSurface(std::string& error) {
    if (!PrepareTarget(error)) return false;
    box_ = Letterbox(target_);
    FillNearestMap(ScreenWidth, box_.Width, sourceColumn_);
    firstColumnOf_.fill(box_.Width);
    for (int x = box_.Width - 1; x >= 0; --x) firstColumnOf_[sourceColumn_[x]] = x;
    std::vector<std::uint16_t> sourceRow;
    FillNearestMap(ScreenHeight, box_.Height, sourceRow);
    firstRowOf_.fill(box_.Height);
    for (int y = box_.Height - 1; y >= 0; --y) firstRowOf_[sourceRow[y]] = y;
    MapPalette();
    FillBars();
    return true;
}

// Black over the whole window; the picture then goes over the middle.
void SoftwarePresenter::FillBars() {
    if (!sharedImage_.IsOpen()) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        return;
    }
    const std::uint32_t black = MapRgb(0, 0, 0);
    for (int y = 0; y < target_.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels_ + y * pitch_);
        std::fill(row, row + target_.Width, black);
    }
}

// Every window pixel of the Screen row through the column map: after a resize, an expose or
// a palette change only.
void SoftwarePresenter::ScaleWholeRow(const std::uint8_t* source, std::uint8_t* top, int rows) const {
    auto* first = reinterpret_cast<std::uint32_t*>(top);
    for (int x = 0; x < box_.Width; ++x) first[x] = pixelOf_[source[sourceColumn_[x]]];
    const std::size_t rowBytes = static_cast<std::size_t>(box_.Width) * BytesPer32BitPixel;
    for (int y = 1; y < rows; ++y) std::memcpy(top + y * pitch_, first, rowBytes);
}

// The block of window pixels that shows Screen pixel x of a row: its columns in each of the
// rows from top.
void SoftwarePresenter::ScalePixel(std::uint8_t index, int x, std::uint8_t* top, int rows) const {
    const std::uint32_t pixel = pixelOf_[index];
    const int from = firstColumnOf_[x];
    const int to = firstColumnOf_[x + 1];
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(top + y * pitch_);
        for (int column = from; column < to; ++column) row[column] = pixel;
    }
}

// Only the window pixels of changed Screen pixels are written: a cache line written is one
// the display server must read again. The row's changed pixels are found first and their
// window lines asked for (a write prefetch each), then written: after the frame's sleep those
// lines have left the cache, and fetched together they arrive in about four fifths of the
// time they take one by one.
SoftwarePresenter::Span SoftwarePresenter::ScaleChangedPixels(const std::uint8_t* source, std::uint8_t* shown,
                                                              std::uint8_t* top, int rows) {
    std::array<std::uint16_t, ScreenWidth> changed;  // columns
    std::size_t count = 0;
    ForEachChangedPixel(source, shown, [&](int x) {
        shown[x] = source[x];
        changed[count++] = static_cast<std::uint16_t>(x);
        const std::uint8_t* block = top + firstColumnOf_[x] * BytesPer32BitPixel;
        for (int y = 0; y < rows; ++y) __builtin_prefetch(block + y * pitch_, 1);
        return true;
    });
    if (count == 0) return {ScreenWidth, 0};
    for (std::size_t i = 0; i < count; ++i) ScalePixel(source[changed[i]], changed[i], top, rows);
    return {changed[0], changed[count - 1] + 1};
}

void SoftwarePresenter::ScaleRows(const Screen& screen, Redraw how) {
    updates_.Clear();
    for (int sourceY = 0; sourceY < ScreenHeight; ++sourceY) {
        const std::uint8_t* source = screen.data() + sourceY * ScreenWidth;
        std::uint8_t* shown = shown_.data() + sourceY * ScreenWidth;
        const int top = firstRowOf_[sourceY];
        const int rows = firstRowOf_[sourceY + 1] - top;
        if (rows == 0 || (how != Redraw::EveryRow && std::memcmp(source, shown, ScreenWidth) == 0)) continue;
        std::uint8_t* first = pixels_ + (box_.Y + top) * pitch_ + box_.X * BytesPer32BitPixel;
        Span changed{0, ScreenWidth};
        if (how == Redraw::ChangedPixels) {
            changed = ScaleChangedPixels(source, shown, first, rows);
        } else {
            std::memcpy(shown, source, ScreenWidth);
            ScaleWholeRow(source, first, rows);
        }
        updates_.Add(box_.Y + top, box_.Y + top + rows, box_.X + firstColumnOf_[changed.From],
                     box_.X + firstColumnOf_[changed.To]);
    }
}

bool SoftwarePresenter::Show(const Screen& screen, std::string& error) {
    // Before any pixel changes: normally long read, the last update went out a frame ago.
    if (sharedImage_.IsOpen()) sharedImage_.AwaitRead();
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
    if (sharedImage_.IsOpen()) {
        DrawOnServer(screen, redrawAll);
        return true;
    }
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        error = SdlFailure("cannot draw into the window");
        return false;
    }
    DrawChanges(screen, redrawAll, Redraw::ChangedPixels);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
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

// Only what changed is converted and marked for sending; the bars go out after a resize or
// expose, and every row after a palette change.
void SoftwarePresenter::DrawChanges(const Screen& screen, bool redrawAll, Redraw partial) {
    ScaleRows(screen, redrawAll || paletteChanged_ ? Redraw::EveryRow : partial);
    paletteChanged_ = false;
    if (redrawAll) {
        updates_.Clear();
        updates_.Add(0, target_.Height, 0, target_.Width);
    }
}

// A frame of few changes is drawn by the server, which fills each changed pixel's block: the
// image is left alone, so this process writes none of its pages and the server reads none.
// Any other frame goes through the image, a whole row at a time, since the image does not
// hold what the fills drew.
void SoftwarePresenter::DrawOnServer(const Screen& screen, bool redrawAll) {
    updates_.Clear();
    fills_.Clear();
    if (!redrawAll && !paletteChanged_ && fills_.Collect(screen, shown_, {box_, firstColumnOf_, firstRowOf_})) {
        SendFills();
        return;
    }
    DrawChanges(screen, redrawAll, Redraw::ChangedRows);
    sharedImage_.Send(updates_.Rects());
}

// One request per colour.
void SoftwarePresenter::SendFills() {
    for (int colour = 0; colour < PaletteEntries; ++colour) {
        if (const std::span<const FillBlock> blocks = fills_.OfColour(colour); !blocks.empty()) {
            sharedImage_.Fill(pixelOf_[colour], blocks);
        }
    }
    sharedImage_.Flush();
}

}  // namespace vuv
