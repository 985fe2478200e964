#pragma once
// Writes a compiled asset as a C++ header holding one constexpr byte array.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vuv::tools {

// Returns false when the file cannot be written.
inline bool WriteByteArrayHeader(const std::string& path, const std::string& source,
                                 const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "#pragma once\n// Generated from " << source << "; do not edit.\n\n"
        << "#include <array>\n#include <cstdint>\n\nnamespace vuv {\n\n"
        << "inline constexpr std::array<std::uint8_t, " << bytes.size() << "> " << name << " = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << (i % 20 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n};\n\n}  // namespace vuv\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace vuv::tools
