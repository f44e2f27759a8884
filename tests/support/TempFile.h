#pragma once
// Writes a file with the given bytes into the test's temporary folder and returns its path.
// The path is unique to the running test program, so test programs that run at the same
// time (parallel CTest runs, other builds) never share a file.

#include <string>

std::string writeTempFile(const std::string& name, const std::string& content);
