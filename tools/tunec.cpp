// tunec SOURCE OUTPUT: compiles the tune source into the MusicModule header.

#include <fstream>
#include <iostream>
#include <sstream>

#include "generated_header.hpp"
#include "tune_compiler.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tunec SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "tunec: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const vuv::tools::TuneResult result = vuv::tools::CompileTune(text.str());
    if (!result.Error.empty()) {
        std::cerr << argv[1] << ":" << result.Error << "\n";
        return 1;
    }
    if (!vuv::tools::WriteByteArrayHeader(argv[2], "assets/tune.txt", "MusicModule", result.Bytes)) {
        std::cerr << "tunec: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
