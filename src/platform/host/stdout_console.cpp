/*
 * Converts the exit line from code page 437 to UTF-8 and writes it; one failure leaves Ok() false
 * for good.
 */
#include "platform/host/stdout_console.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "message/console_text.hpp"

namespace vuv {

void StdoutConsole::PrintExitLine(std::span<const std::uint8_t> shown) {
    const std::string line = Cp437ToUtf8(shown);
    // fwrite may only fill stdio's buffer, so flushing here brings a device's error out in time to
    // report it.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        std::cerr << program_ << ": cannot write the exit line: " << std::strerror(errno) << "\n";
        ok_ = false;
    }
}

}  // namespace vuv
