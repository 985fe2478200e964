// Starts vuvadeva-intro and watches the display for its window and then its first frame (the
// first pixel that is not black), timed from just before the start. Leaves the intro running.
// The window is read only when the server reports it drawn into (the Damage extension), and
// then through memory shared with the server: reading 2.7 MB through the socket every
// millisecond kept the server the intro starts on busy and delayed its first frame.
//   intro_first_frame STDOUT_FILE STDERR_FILE INTRO [ARGS...]
// prints: pid N, window_ms W, first_frame_ms F

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds PollInterval{1};
constexpr std::chrono::seconds Patience{30};
constexpr char Title[] = "VUVADEVA";
constexpr unsigned long ColourBits = 0xFFFFFF;

Window FindWindow(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, Title) == 0 && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The window's pixels as the server shares them; remade when the window's size changes.
class WindowReader {
public:
    explicit WindowReader(Display* display) : display_(display) {}
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;
    ~WindowReader() { Release(); }

    // Whether any pixel of the window is not black; false while it cannot be read.
    bool ShowsAnything(Window window) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
        if (image_ == nullptr || image_->width != attributes.width || image_->height != attributes.height) {
            Release();
            Create(attributes);
        }
        if (XShmGetImage(display_, window, image_, 0, 0, AllPlanes) == 0) return false;
        for (int y = 0; y < image_->height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image_->data + y * image_->bytes_per_line);
            for (int x = 0; x < image_->width; ++x) {
                if ((row[x] & ColourBits) != 0) return true;
            }
        }
        return false;
    }

private:
    void Create(const XWindowAttributes& attributes) {
        image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                 &segment_, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height));
        if (image_ == nullptr || image_->bits_per_pixel != 32) Fail("the window is not 32-bit colour");
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
        if (segment_.shmid < 0) Fail("cannot make shared memory");
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        const bool attached = segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &segment_) != 0;
        if (attached) XSync(display_, False);
        // Gone with the last detach, the server's included, however this tool ends.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) Fail("the server does not share memory");
        attached_ = true;
    }

    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "intro_first_frame: %s\n", why);
        std::exit(1);
    }

    void Release() {
        if (attached_) XShmDetach(display_, &segment_);
        if (image_ != nullptr) {
            if (image_->data != nullptr && image_->data != reinterpret_cast<char*>(-1)) shmdt(image_->data);
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
        attached_ = false;
    }

    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

// Waits for the server's next events; false once patience runs out.
bool AwaitEvents(Display* display, Clock::time_point start) {
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + Patience - Clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    return true;
}

// Reads the window each time it has been drawn into until it shows a pixel that is not black;
// false once patience runs out.
bool AwaitFirstFrame(Display* display, int damageBase, Window window, Clock::time_point start) {
    WindowReader reader(display);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    bool lit = reader.ShowsAnything(window);  // drawn into before the watch began
    while (!lit) {
        if (!AwaitEvents(display, start)) return false;
        bool damaged = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            damaged = damaged || event.type == damageBase + XDamageNotify;
        }
        if (!damaged) continue;
        // Emptied before the read, so drawing after it is reported again.
        XDamageSubtract(display, damage, None, None);
        lit = reader.ShowsAnything(window);
    }
    XDamageDestroy(display, damage);
    return true;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: intro_first_frame STDOUT_FILE STDERR_FILE INTRO [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "intro_first_frame: cannot open the display\n");
        return 1;
    }
    int damageBase = 0;
    int damageErrorBase = 0;
    if (XShmQueryExtension(display) == 0 || XDamageQueryExtension(display, &damageBase, &damageErrorBase) == 0) {
        std::fprintf(stderr, "intro_first_frame: the display lacks MIT-SHM or DAMAGE\n");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // stdout and stderr to the files argv[1] and argv[2] name: the intro must not keep this
        // tool's stdout, which the caller reads to its end.
        for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            const int file = open(argv[stream], O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, stream) < 0) {
                std::perror(argv[stream]);
                _exit(127);
            }
            close(file);
        }
        execv(argv[3], argv + 3);
        _exit(127);
    }
    Window window = 0;
    double windowMs = 0;
    while ((window = FindWindow(display)) == 0) {
        if (Clock::now() - start > Patience) return 1;
        std::this_thread::sleep_for(PollInterval);
    }
    windowMs = MillisecondsSince(start);
    if (!AwaitFirstFrame(display, damageBase, window, start)) return 1;
    std::printf("pid %d, window_ms %.1f, first_frame_ms %.1f\n", static_cast<int>(pid), windowMs,
                MillisecondsSince(start));
    XCloseDisplay(display);
    return 0;
}
