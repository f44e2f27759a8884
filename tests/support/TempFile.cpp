#include "support/TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// A folder of its own for this test program, removed again when the program ends.
class ProgramFolder {
public:
    ProgramFolder() {
        std::random_device random;
        path = std::filesystem::path(testing::TempDir()) /
               ("cartolux_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::string file(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

const ProgramFolder& programFolder() {
    static const ProgramFolder folder;
    return folder;
}

} // namespace

std::string writeTempFile(const std::string& name, const std::string& content) {
    std::string path = programFolder().file(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return path;
}
