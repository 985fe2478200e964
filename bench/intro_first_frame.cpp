// Starts vuvadeva-intro and watches the display for its window and then its first frame (the
// first pixel that is not black), timed from just before the start. Leaves the intro running.
//   intro_first_frame STDOUT_FILE STDERR_FILE INTRO [ARGS...]
// prints: pid N, window_ms W, first_frame_ms F

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

bool ShowsAnything(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; ++y) {
        for (int x = 0; x < image->width && !lit; ++x) lit = (XGetPixel(image, x, y) & ColourBits) != 0;
    }
    XDestroyImage(image);
    return lit;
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
    while (!ShowsAnything(display, window)) {
        if (Clock::now() - start > Patience) return 1;
        std::this_thread::sleep_for(PollInterval);
    }
    std::printf("pid %d, window_ms %.1f, first_frame_ms %.1f\n", static_cast<int>(pid), windowMs,
                MillisecondsSince(start));
    XCloseDisplay(display);
    return 0;
}
