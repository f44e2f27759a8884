#pragma once
// Reads a file into memory in one piece, holding an open-file slot while the file is open.
// A file that cannot be opened or read, or that is not a regular file (a folder, a
// device), gives an empty vector.

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> readWholeFile(const std::string& path);

// Only regular files have a size to read: the stream of a folder opens on some systems
// but reports no usable size.
bool isRegularFile(const std::string& path);
