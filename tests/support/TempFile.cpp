#include "support/TempFile.h"

#include <gtest/gtest.h>

#include <fstream>

std::string writeTempFile(const std::string& name, const std::string& content) {
    std::string path = testing::TempDir() + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return path;
}
