#pragma once
// Small HSC modules for the player's tests, built from the readable text in
// tests/support/hsc_modules.txt. Format, one item a line; '#' starts a comment:
//   instrument N B0 ... B11   record N as stored (12 hex bytes); before the first module it
//                             applies to every module
//   module NAME               starts a module
//   patterns N                stored patterns (default 1); the file is 1,587 + 1,152 N bytes
//   extra N                   N more bytes after them (a partial pattern, or the spare byte)
//   order E E ...             the first order bytes, in hex; the rest stay FFh
//   P.R | C NOTE EFF | ...    cells of row R of pattern P: channel, note, effect (P and R may
//                             be ranges, N-M, to fill many rows alike). NOTE is a
//                             pitch as the tune source writes it (C-4 is middle C), --- for
//                             none, off for 7Fh, ins for an instrument change (EFF is the
//                             instrument) or xNN for any byte; EFF is two hex digits or ..

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vuv::test {

using HscModules = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

// Throws std::runtime_error naming the line of a mistake.
HscModules ParseHscModules(std::string_view text);

// The modules of tests/support/hsc_modules.txt, parsed once.
const HscModules& HscFixtures();
const std::vector<std::uint8_t>& HscFixture(std::string_view name);

}  // namespace vuv::test
