#include "platform/sdl/x11_shared_image.hpp"

#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/sdl/x11_errors.hpp"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

namespace vuv {

struct X11SharedImage::Segment {
    XShmSegmentInfo Info{};
    bool Attached = false;
};

namespace {

constexpr int BitsPer32BitPixel = 32;
constexpr int ComponentBits = 8;
// Readable and writable by this user only: the X server that shares it runs as this user or
// as root.
constexpr int SegmentMode = 0600;
constexpr std::intptr_t ShmatFailed = -1;  // what shmat returns on failure, as an address

// The shift of an 8-bit colour component's mask, or -1 for a mask of another width.
int ShiftOfMask(unsigned long mask) {
    if (std::popcount(mask) != ComponentBits) return -1;
    const int shift = std::countr_zero(mask);
    return (mask >> shift) == (1ul << ComponentBits) - 1 ? shift : -1;
}

int NativeByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

}  // namespace

X11SharedImage::X11SharedImage() = default;
X11SharedImage::~X11SharedImage() { Close(); }

bool X11SharedImage::Open(SDL_Window* window) {
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    if (XShmQueryExtension(display) != True) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
    const Visual* visual = attributes.visual;
    const ShiftOf shift{ShiftOfMask(visual->red_mask), ShiftOfMask(visual->green_mask), ShiftOfMask(visual->blue_mask)};
    // SDL gives its windows a direct-colour visual where it can, with colour maps that pass
    // each component through unchanged: the pixels are then those of true colour.
    const bool componentPixels = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!componentPixels || shift.Red < 0 || shift.Green < 0 || shift.Blue < 0) return false;

    display_ = display;
    window_ = info.info.x11.window;
    size_ = {attributes.width, attributes.height};
    shift_ = shift;
    segment_ = std::make_unique<Segment>();
    XShmSegmentInfo& segment = segment_->Info;
    image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                             &segment, static_cast<unsigned>(size_.Width), static_cast<unsigned>(size_.Height));
    if (image_ == nullptr || image_->bits_per_pixel != BitsPer32BitPixel || image_->byte_order != NativeByteOrder()) {
        Close();
        return false;
    }
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * size_.Height, IPC_CREAT | SegmentMode);
    if (segment.shmid < 0) {
        Close();
        return false;
    }
    void* attached = shmat(segment.shmid, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(attached) == ShmatFailed) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        Close();
        return false;
    }
    segment.shmaddr = static_cast<char*>(attached);
    image_->data = segment.shmaddr;
    segment.readOnly = False;
    // A server on another machine, or one that may not attach this user's memory, refuses.
    BeginX11Trial(display);
    XShmAttach(display, &segment);
    segment_->Attached = EndX11Trial(display);
    // Marked for removal once both sides hold it: the memory goes when the last of the two
    // lets go, even when this process ends without Close.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!segment_->Attached) {
        Close();
        return false;
    }
    gc_ = XCreateGC(display, window_, 0, nullptr);
    return true;
}

void X11SharedImage::Close() {
    if (display_ != nullptr && segment_ != nullptr && segment_->Attached) {
        // The server must let go of the memory before it is detached here.
        XShmDetach(display_, &segment_->Info);
        XSync(display_, False);
    }
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (image_ != nullptr) {
        image_->data = nullptr;  // the shared memory is not Xlib's to free
        XDestroyImage(image_);
    }
    if (segment_ != nullptr && segment_->Info.shmaddr != nullptr) shmdt(segment_->Info.shmaddr);
    segment_.reset();
    gc_ = nullptr;
    image_ = nullptr;
    display_ = nullptr;
    updateUnread_ = false;
}

std::uint8_t* X11SharedImage::Pixels() const { return reinterpret_cast<std::uint8_t*>(image_->data); }

int X11SharedImage::Pitch() const { return image_->bytes_per_line; }

std::uint32_t X11SharedImage::MapRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return std::uint32_t{r} << shift_.Red | std::uint32_t{g} << shift_.Green | std::uint32_t{b} << shift_.Blue;
}

void X11SharedImage::AwaitRead() {
    if (!updateUnread_) return;
    updateUnread_ = false;
    // The server's note (a completion event) carries the request's number; Xlib has seen it
    // when the events were taken. Only a server that is slower than a frame is waited for.
    if (static_cast<long>(LastKnownRequestProcessed(display_) - lastUpdate_) >= 0) return;
    XSync(display_, False);
}

void X11SharedImage::Send(std::span<const Rect> rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const bool last = i + 1 == rects.size();
        if (last) lastUpdate_ = NextRequest(display_);
        XShmPutImage(display_, window_, gc_, image_, r.X, r.Y, r.X, r.Y, static_cast<unsigned>(r.Width),
                     static_cast<unsigned>(r.Height), last ? True : False);
    }
    if (!rects.empty()) updateUnread_ = true;
    XFlush(display_);
}

void X11SharedImage::Fill(std::uint32_t pixel, std::span<const FillBlock> blocks) {
    static_assert(sizeof(FillBlock) == sizeof(XRectangle) && offsetof(XRectangle, x) == offsetof(FillBlock, X) &&
                  offsetof(XRectangle, y) == offsetof(FillBlock, Y) &&
                  offsetof(XRectangle, width) == offsetof(FillBlock, Width) &&
                  offsetof(XRectangle, height) == offsetof(FillBlock, Height));
    XSetForeground(display_, gc_, pixel);
    // Xlib only copies the blocks into its request buffer.
    XFillRectangles(display_, window_, gc_, reinterpret_cast<XRectangle*>(const_cast<FillBlock*>(blocks.data())),
                    static_cast<int>(blocks.size()));
}

void X11SharedImage::Flush() { XFlush(display_); }

}  // namespace vuv
