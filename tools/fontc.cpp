// Placeholder until the real compiler for assets/font.txt lands: emits 7680 zero bytes.
#include <vector>
#include "generated_header.hpp"
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return vuv::tools::WriteByteArrayHeader(argv[2], argv[1], "FontSheet", std::vector<std::uint8_t>(7680)) ? 0 : 1;
}
