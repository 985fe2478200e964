#pragma once
// What a folder holds, sorted by name: for tests that an output leaves nothing behind.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vuv::test {

inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vuv::test
