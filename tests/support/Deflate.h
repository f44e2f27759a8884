#pragma once
// Compresses test data with zlib in the three wrappings the readers accept (window bits
// 31 gzip, 15 zlib, -15 raw deflate).

#include "common/VectorView.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::vector<std::uint8_t> deflateBytes(VectorView input, int windowBits, int level = 6);

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
