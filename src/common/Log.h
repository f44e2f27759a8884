#pragma once
// The program's one logger, "cartolux", made the default spdlog logger. It writes the
// given file (truncated), at info level and above, with the pattern "[%T.%e] [%l] %v",
// and flushes on every error.

#include <string>

// The log file, in the working folder.
inline constexpr const char* logFileName = "log.txt";

void setupLogging(const std::string& path = logFileName);

// The same logger writing nowhere: for a run whose log file would lie inside the world it
// reads, whose files are never written.
void setupNoLogging();
