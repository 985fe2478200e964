#pragma once
// Hands AdPlug the module bytes from memory instead of a file.

#include <adplug/fprovide.h>

#include <cstdint>
#include <span>
#include <string>

namespace vuv {

class MemoryFileProvider final : public CFileProvider {
public:
    // The bytes must outlive every stream opened from them.
    explicit MemoryFileProvider(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Every name opens the same bytes; the player only checks the name's extension.
    binistream* open(std::string name) const override;
    // Accepts null: AdPlug's loaders close the stream even when opening it failed.
    void close(binistream* stream) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace vuv
