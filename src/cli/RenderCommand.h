#pragma once
// Runs one render for the headless renderer: picks the worker for the folder, checks the
// output, shows progress, prints the statistics report and the total time. Returns the
// process exit status: 0 rendered, 1 failure, 3 the folder holds no world.

#include "cli/CommandLine.h"

#include <atomic>

inline constexpr int exitRendered = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;
inline constexpr int exitNoWorld = 3;

// `running` is the job's keep-running flag (see WorkerBase).
int runRenderCommand(const CommandLine& commandLine, std::atomic<bool>& running);
