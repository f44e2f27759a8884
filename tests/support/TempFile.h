#pragma once
// Writes a file with the given bytes into the test's temporary folder and returns its path.

#include <string>

std::string writeTempFile(const std::string& name, const std::string& content);
