#pragma once
// The console service on a Linux terminal: the exit line on standard output (or another
// stream, where standard output carries something else), as UTF-8.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "services/platform.hpp"

namespace vuv {

class StdoutConsole final : public ConsoleService {
public:
    // program: the name a failed write is reported under, on stderr.
    explicit StdoutConsole(std::string program, std::FILE* out = stdout) : program_(std::move(program)), out_(out) {}

    void PrintExitLine(std::span<const std::uint8_t> shown) override;

    // False when the exit line could not be written (reported on stderr).
    bool Ok() const { return ok_; }

private:
    std::string program_;
    std::FILE* out_;
    bool ok_ = true;
};

}  // namespace vuv
