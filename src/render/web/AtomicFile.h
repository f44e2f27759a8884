#pragma once
// Small text files of a web map (page, map description, state), each replaced at once:
// written under a temporary name beside the file, then renamed over it.

#include <string>

inline constexpr const char* partialFileSuffix = ".part";

// False (logged) when the file could not be written; the old file then stays as it was.
bool replaceFile(const std::string& path, const std::string& contents);
