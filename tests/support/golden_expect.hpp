#pragma once
// GoogleTest side of the golden files: a pinned checksum by name, a failure that names what
// is missing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/golden_files.hpp"

namespace vuv::test {

inline std::optional<std::uint32_t> PinnedChecksum(const std::string& name) {
    const auto sums = ReadChecksumGoldens();
    const auto found = sums.find(name);
    if (found == sums.end()) {
        ADD_FAILURE() << ChecksumGoldenFile.string() << " pins no " << name
                      << " (cmake --build build/release --target update-golden)";
        return std::nullopt;
    }
    return found->second;
}

}  // namespace vuv::test
