#pragma once
// The program's one logger, "cartolux", made the default spdlog logger. It writes the
// given file (truncated), at info level and above, with the pattern "[%T.%e] [%l] %v",
// and flushes on every error.

#include <string>

void setupLogging(const std::string& path = "log.txt");
