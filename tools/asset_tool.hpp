#pragma once
// The main every asset compiler shares: reads SOURCE, compiles it and writes OUTPUT as a
// byte-array header, or names the line at fault.

#include <fstream>
#include <iostream>
#include <sstream>

#include "generated_header.hpp"

namespace vuv::tools {

struct AssetTool {
    const char* Name;       // the program, for its messages
    const char* Source;     // the asset as named in the generated header
    const char* ArrayName;  // the constant the header defines
};

// compile(text) gives a result with Bytes and Error ("LINE: what is wrong"). Exit status 0,
// 1 for a faulty source or file (nothing written) and 2 for a wrong command line.
template <typename Compile>
int RunAssetTool(const AssetTool& tool, int argc, char** argv, Compile compile) {
    if (argc != 3) {
        std::cerr << "usage: " << tool.Name << " SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << tool.Name << ": cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto result = compile(text.str());
    if (!result.Error.empty()) {
        std::cerr << argv[1] << ":" << result.Error << "\n";
        return 1;
    }
    if (!WriteByteArrayHeader(argv[2], tool.Source, tool.ArrayName, result.Bytes)) {
        std::cerr << tool.Name << ": cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vuv::tools
