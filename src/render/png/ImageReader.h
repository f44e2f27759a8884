#pragma once
// Reads back a picture this program wrote, such as a tile of a web map, as 8-bit RGBA.
// Files of another size, damaged files and files that are not PNG give false; nothing is
// allocated before the size in the file's header has been checked. Files in the layout the
// PNG writer uses take a fast path; any other PNG is read by libpng.

#include "render/RGBA.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads `path` into `pixels` (row-major) when it is a PNG of exactly `width` x `height`.
bool readPngOfSize(const std::string& path, std::uint32_t width, std::uint32_t height, std::vector<RGBA>& pixels);
