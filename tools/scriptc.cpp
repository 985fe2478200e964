// scriptc SOURCE OUTPUT: compiles the page source into the PageScript header.

#include <fstream>
#include <iostream>
#include <sstream>

#include "generated_header.hpp"
#include "page_script_compiler.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scriptc SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "scriptc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const vuv::tools::PageScriptResult result = vuv::tools::CompilePageScript(text.str());
    if (!result.Error.empty()) {
        std::cerr << argv[1] << ":" << result.Error << "\n";
        return 1;
    }
    if (!vuv::tools::WriteByteArrayHeader(argv[2], "assets/pages.txt", "PageScript", result.Bytes)) {
        std::cerr << "scriptc: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
