#include "support/TempFolder.h"

#include <atomic>
#include <random>
#include <unistd.h>

TempFolder::TempFolder() {
    static std::atomic<int> serial = 0;
    std::random_device random;
    root = std::filesystem::temp_directory_path() /
           ("cartolux-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
            std::to_string(random()));
    std::filesystem::create_directories(root);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
