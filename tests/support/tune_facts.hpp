#pragma once
// What the tests know of the intro's own tune beyond the module's layout.

#include <cstddef>

namespace vuv::test {

// The order entries the tune plays before the end mark.
inline constexpr std::size_t SongOrders = 38;

}  // namespace vuv::test
