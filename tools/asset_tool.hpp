#pragma once
// The main every asset compiler shares: reads SOURCE, compiles it and writes OUTPUT as a
// byte-array header, or says what is wrong in one line.

#include <string_view>

#include "source_reader.hpp"

namespace vuv::tools {

struct AssetTool {
    const char* Name;       // the program, for its messages
    const char* Source;     // the asset as named in the generated header
    const char* ArrayName;  // the constant the header defines
    AssetResult (*Compile)(std::string_view source);
};

// Exit status 0; 1 for a source that cannot be read or is faulty ("FILE:LINE: what is
// wrong", nothing written) or an output that cannot be written; 2 for a wrong command line.
int RunAssetTool(const AssetTool& tool, int argc, char** argv);

}  // namespace vuv::tools
