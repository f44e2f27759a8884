#pragma once
// Compresses test data with zlib in the three wrappings the readers accept (window bits
// 31 gzip, 15 zlib, -15 raw deflate), and a folder that removes itself.

#include "common/VectorView.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::vector<std::uint8_t> deflateBytes(VectorView input, int windowBits, int level = 6);

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::string file(const std::string& name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};
