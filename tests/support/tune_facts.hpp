#pragma once
// What the tests know of the intro's own tune beyond the module's layout.

#include <cstddef>

namespace vuv::test {

// The order entries the tune plays before the end mark.
inline constexpr std::size_t SongOrders = 38;

// Where the tune goes on after its last entry: the outro jumps to the first verse, so the
// intro plays once, at start-up.
inline constexpr std::size_t LoopOrder = 3;

}  // namespace vuv::test
