#pragma once
// Reads a file into memory in one piece, holding an open-file slot while the file is open.
// A file that cannot be opened or read gives an empty vector.

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> readWholeFile(const std::string& path);
