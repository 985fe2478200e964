#pragma once
// The console service on a Linux terminal: the exit line on standard output, as UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "services/platform.hpp"

namespace vuv {

class StdoutConsole final : public ConsoleService {
public:
    // program: the name a failed write is reported under, on stderr.
    explicit StdoutConsole(std::string program) : program_(std::move(program)) {}

    void PrintExitLine(std::span<const std::uint8_t> shown) override;

    // False when the exit line could not be written (reported on stderr).
    bool Ok() const { return ok_; }

private:
    std::string program_;
    bool ok_ = true;
};

}  // namespace vuv
