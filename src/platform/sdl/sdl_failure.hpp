#pragma once
// A failed SDL call as one line for the user: what could not be done, and SDL's reason.

#include <SDL.h>

#include <string>

namespace vuv {

inline std::string SdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace vuv
