#pragma once
// Turns the readable tune source (assets/tune.txt) into the intro's HSC-Tracker module bytes.
//
// Source format, one item per line; a ';' starts a comment (see source_reader.hpp):
//   instrument N NAME        starts instrument N (0-127), called NAME in the patterns
//     carrier   KEY=VALUE... the operators: mult (0-15), level (0-63, attenuation), ksl (0-3),
//     modulator KEY=VALUE... attack, decay, sustain, release (0-15), wave (0-3),
//                            tremolo, vibrato, sustained, ksr (0 or 1); missing keys are 0
//     voice     KEY=VALUE... feedback (0-7), connection (fm or add), finetune (0-15)
//   order P P P ...          appends pattern numbers to the order list (may repeat)
//   pattern P                starts pattern P (0-16), followed by its 64 rows:
//   RR | CELL | CELL ...     row RR (00-63) with one cell per channel, 9 in all
// A cell is a note and an effect: C-4, D#5 (the pitch heard, C#0 to C-8), "---" for no note or
// "off" for key-off, then two hex digits or ".." for no effect; "ins NAME" loads an instrument.

#include <string_view>

#include "source_reader.hpp"

namespace vuv::tools {

AssetResult CompileTune(std::string_view source);

}  // namespace vuv::tools
