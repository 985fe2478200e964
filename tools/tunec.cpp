// Placeholder until the real compiler for assets/tune.txt lands: emits 21171 zero bytes.
#include <vector>
#include "generated_header.hpp"
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return vuv::tools::WriteByteArrayHeader(argv[2], argv[1], "MusicModule", std::vector<std::uint8_t>(21171)) ? 0 : 1;
}
