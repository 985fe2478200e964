#pragma once

#include <cstdint>

namespace vuv {

// Shared by the driver (Space) and the typing step (the script's end codes).
enum class PageState : std::uint8_t { Typing = 0, PageComplete = 1, TextFinished = 2 };

}  // namespace vuv
