#pragma once
// Pictures saved while a program runs (the intro's screenshots): a PNG under the first free
// name of a numbered series in the user's pictures folder, never in place of a file.

#include <string>
#include <string_view>

#include "display/palette.hpp"
#include "platform/host/png_image.hpp"

namespace vuv {

// The first of these that is a folder: `xdg-user-dir PICTURES`, $HOME, the working folder (".").
std::string PicturesFolder();

// Makes folder/PREFIX-N.SUFFIX with the first N from 1 that no file has, created exclusively:
// two programs saving at once never take the same name, and no file is replaced. The path
// made (an empty file), or false with the reason in error.
bool ClaimNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix, std::string& path,
                  std::string& error);

struct SavedPicture {
    std::string Path;   // the file written, or where it failed: the folder or the claimed name
    std::string Error;  // empty once the picture is complete in Path
};

// The picture as --png writes it, in the first free folder/PREFIX-N.png, written whole through
// the output policy (output_file.hpp) over the name just claimed; removed again when it fails.
SavedPicture SaveNewPng(const std::string& folder, std::string_view prefix, const IndexedImage& image,
                        const ColourTable& palette);

}  // namespace vuv
