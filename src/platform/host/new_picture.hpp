#pragma once
// Pictures saved while a program runs (the intro's screenshots): a PNG under the first free
// name of a numbered series in the user's pictures folder, never in place of a file.

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "display/palette.hpp"
#include "platform/host/png_image.hpp"

namespace vuv {

// The first of these that is a folder: `xdg-user-dir PICTURES`, $HOME, the working folder (".").
std::string PicturesFolder();

// An empty file made under a free name, and which file it is: whatever stands under that name
// later is ours to remove only while it is this same file.
struct ClaimedFile {
    std::string Path;
    dev_t Device = 0;
    ino_t Inode = 0;
};

// Makes folder/PREFIX-N.SUFFIX with the first N from 1 that no file has, created exclusively:
// two programs saving at once never take the same name, and no file is replaced. The file
// made (empty), or false with the reason in error.
bool ClaimNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix, ClaimedFile& claimed,
                  std::string& error);

struct SavedPicture {
    std::string Path;   // the file written, or where it failed: the folder or the claimed name
    std::string Error;  // empty once the picture is complete in Path
};

// Fills an output's stream, or returns false with the reason in error (as for WriteWholeOutput).
using OutputWriter = std::function<bool(std::FILE* out, std::string& error)>;

// One output in the first free folder/PREFIX-N.SUFFIX, written whole through the output policy
// (output_file.hpp) over the name just claimed. When it fails, the claimed file is removed
// again, but never a file or link that has taken its name meanwhile.
SavedPicture SaveNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                         const OutputWriter& write);

// The picture as --png writes it, in the first free folder/PREFIX-N.png.
SavedPicture SaveNewPng(const std::string& folder, std::string_view prefix, const IndexedImage& image,
                        const ColourTable& palette);

}  // namespace vuv
