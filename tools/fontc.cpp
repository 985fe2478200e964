// fontc SOURCE OUTPUT: compiles the font drawing into the FontSheet header.

#include "asset_tool.hpp"
#include "font_compiler.hpp"

int main(int argc, char** argv) {
    return vuv::tools::RunAssetTool({"fontc", "assets/font.txt", "FontSheet", vuv::tools::CompileFontSheet}, argc,
                                    argv);
}
