#pragma once
// Test fixture: a fresh folder per test in which a test lays out world folders and
// files by relative path; everything is removed after the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class WorldFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("cartolux-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" +
                test->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The path of rel below the test folder, without creating anything.
    std::string path(const std::string& rel = {}) const {
        return rel.empty() ? root.string() : (root / rel).string();
    }
    // Creates the folder rel (with its parents) and returns its path.
    std::string folder(const std::string& rel) const {
        std::filesystem::create_directories(root / rel);
        return path(rel);
    }
    // Creates an empty file rel (with its parent folders) and returns its path.
    std::string file(const std::string& rel) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel).flush();
        return path(rel);
    }

    std::filesystem::path root;
};
