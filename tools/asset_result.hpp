#pragma once
// What an asset compiler gives back: the compiled bytes, or the line at fault.

#include <cstdint>
#include <string>
#include <vector>

namespace vuv::tools {

struct AssetResult {
    std::vector<std::uint8_t> Bytes;  // empty on failure
    std::string Error;                // "LINE: what is wrong"; empty on success
};

}  // namespace vuv::tools
