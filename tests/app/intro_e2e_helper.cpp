// What the end-to-end test of vuvadeva-intro needs from C++: the colours the picture may
// show, the exact exit line, and a window manager's close request.
//   sdl_e2e_helper colours        one RRGGBB line per colour the Screen can hold
//   sdl_e2e_helper exit-line      the bytes the intro prints at exit
//   sdl_e2e_helper close WINDOW   sends WM_DELETE_WINDOW, as a close button does

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string>

#include "data/exit_line.hpp"
#include "data/intro_palette.hpp"
#include "display/screen.hpp"
#include "message/console_text.hpp"

namespace {

constexpr int FieldColourStep = 8;  // the field only ever adds or takes 8

void PrintColour(int entry) {
    const auto component = [entry](int c) { return vuv::WidenComponent(vuv::IntroPalette[3 * entry + c]); };
    std::printf("%02X%02X%02X\n", component(0), component(1), component(2));
}

int PrintColours() {
    for (int entry = 0; entry < vuv::FirstTextColour; entry += FieldColourStep) PrintColour(entry);
    for (int entry = vuv::FirstTextColour; entry <= vuv::LastTextColour; ++entry) PrintColour(entry);
    return 0;
}

int PrintExitLine() {
    std::cout << vuv::Cp437ToUtf8(std::span(vuv::ExitLine.data(), vuv::ExitLineShown));
    return 0;
}

int CloseWindow(const char* id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "sdl_e2e_helper: cannot open the display\n";
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(id, nullptr, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "colours" && argc == 2) return PrintColours();
    if (command == "exit-line" && argc == 2) return PrintExitLine();
    if (command == "close" && argc == 3) return CloseWindow(argv[2]);
    std::cerr << "usage: sdl_e2e_helper colours | exit-line | close WINDOW\n";
    return 2;
}
