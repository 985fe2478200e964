// fontc SOURCE OUTPUT: compiles the font drawing into the FontSheet header.

#include <fstream>
#include <iostream>
#include <sstream>

#include "font_compiler.hpp"
#include "generated_header.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontc SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "fontc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const vuv::tools::FontSheetResult result = vuv::tools::CompileFontSheet(text.str());
    if (!result.Error.empty()) {
        std::cerr << argv[1] << ":" << result.Error << "\n";
        return 1;
    }
    if (!vuv::tools::WriteByteArrayHeader(argv[2], "assets/font.txt", "FontSheet", result.Bytes)) {
        std::cerr << "fontc: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
