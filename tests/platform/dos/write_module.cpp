// write_module FILE: the intro's embedded music module as a file, for tools that read one.

#include <cstdio>

#include "data/music_module.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_module FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    const bool written = file != nullptr && std::fwrite(vuv::MusicModule.data(), 1, vuv::MusicModule.size(), file) ==
                                                vuv::MusicModule.size();
    if (file != nullptr && std::fclose(file) != 0) return 1;
    if (!written) std::fprintf(stderr, "write_module: cannot write %s\n", argv[1]);
    return written ? 0 : 1;
}
