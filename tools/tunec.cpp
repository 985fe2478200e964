// tunec SOURCE OUTPUT: compiles the tune source into the MusicModule header.

#include "asset_tool.hpp"
#include "tune_compiler.hpp"

int main(int argc, char** argv) {
    return vuv::tools::RunAssetTool({"tunec", "assets/tune.txt", "MusicModule", vuv::tools::CompileTune}, argc, argv);
}
