#pragma once
// A temporary folder of its own for one test (or one fixture), removed with everything in
// it when the object goes. Each one is unique to the running test program and object, so
// tests that run at the same time (parallel CTest runs, other builds) never share a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return rootPath; }
    // The path of `relative` below the folder (the folder itself when empty); creates nothing.
    std::string path(const std::string& relative = {}) const;
    // Creates the folder `relative` with its parents and returns its path.
    std::string folder(const std::string& relative) const;
    // Writes the file `relative` (creating its parent folders) and returns its path.
    std::string file(const std::string& relative, std::string_view content = {}) const;

private:
    std::filesystem::path rootPath;
};

// A test whose files live in a TempFolder of its own.
class TempFolderTest : public ::testing::Test, protected TempFolder {};
