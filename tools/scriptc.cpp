// scriptc SOURCE OUTPUT: compiles the page source into the PageScript header.

#include "asset_tool.hpp"
#include "page_script_compiler.hpp"

int main(int argc, char** argv) {
    return vuv::tools::RunAssetTool({"scriptc", "assets/pages.txt", "PageScript", vuv::tools::CompilePageScript}, argc,
                                    argv);
}
