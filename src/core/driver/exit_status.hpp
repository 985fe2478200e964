#pragma once
// The exit statuses of every program of the project, native and DOS, so that a script running
// any of them tells the same outcomes apart.

namespace vuv {

inline constexpr int ExitOk = 0;
// The run, or an output it was to write, failed.
inline constexpr int ExitFailed = 1;
// Refused before anything ran: the command line, or the input it names.
inline constexpr int ExitBadArguments = 2;

}  // namespace vuv
