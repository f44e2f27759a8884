#include "support/TempFolder.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

TempFolder::TempFolder() {
    static std::atomic<int> counter = 0;
    rootPath = std::filesystem::path(testing::TempDir()) /
               ("cartolux-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(rootPath);
    std::filesystem::create_directories(rootPath);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(rootPath, ignored);
}

std::string TempFolder::path(const std::string& relative) const {
    return relative.empty() ? rootPath.string() : (rootPath / relative).string();
}

std::string TempFolder::folder(const std::string& relative) const {
    std::filesystem::create_directories(rootPath / relative);
    return path(relative);
}

std::string TempFolder::file(const std::string& relative, std::string_view content) const {
    std::filesystem::create_directories((rootPath / relative).parent_path());
    std::ofstream(rootPath / relative, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return path(relative);
}
