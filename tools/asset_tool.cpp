#include "asset_tool.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/exit_status.hpp"

namespace vuv::tools {
namespace {

constexpr std::size_t ValuesPerLine = 20;
constexpr std::size_t ReadChunkBytes = 4096;

// The whole file, or false with the system's reason (a folder is read as one that fails).
bool ReadFile(const char* path, std::string& text, std::string& reason) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[ReadChunkBytes];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    if (failed) reason = std::strerror(errno);
    std::fclose(file);
    return !failed;
}

std::string ByteArrayHeader(const AssetTool& tool, const std::vector<std::uint8_t>& bytes) {
    std::ostringstream out;
    out << "#pragma once\n// Generated from " << tool.Source << "; do not edit.\n\n"
        << "#include <array>\n#include <cstdint>\n\nnamespace vuv {\n\n"
        << "inline constexpr std::array<std::uint8_t, " << bytes.size() << "> " << tool.ArrayName << " = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << (i % ValuesPerLine == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n};\n\n}  // namespace vuv\n";
    return out.str();
}

// Writes the text, or false with the system's reason.
bool WriteFile(const char* path, const std::string& text, std::string& reason) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    if (!written) reason = std::strerror(errno);
    if (std::fclose(file) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    return written;
}

}  // namespace

int RunAssetTool(const AssetTool& tool, int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << tool.Name << " SOURCE OUTPUT\n";
        return ExitBadArguments;
    }
    const char* source = argv[1];
    const char* output = argv[2];
    std::string text;
    std::string reason;
    if (!ReadFile(source, text, reason)) {
        std::cerr << tool.Name << ": cannot read " << Quoted(source) << ": " << reason << "\n";
        return ExitFailed;
    }
    const AssetResult result = tool.Compile(text);
    if (!result.Error.empty()) {
        std::cerr << Quoted(source) << ":" << result.Error << "\n";
        return ExitFailed;
    }
    if (!WriteFile(output, ByteArrayHeader(tool, result.Bytes), reason)) {
        std::cerr << tool.Name << ": cannot write " << Quoted(output) << ": " << reason << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

}  // namespace vuv::tools
