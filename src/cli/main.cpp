// cartolux-render: the headless renderer, for scripts and servers.
//     cartolux-render [options] WORLD OUTPUT
//     cartolux-render --info [--json] WORLD
// Exit status: 0 rendered, 1 failure, 2 bad usage, 3 the folder holds no world.

#include "cli/CommandLine.h"
#include "cli/DimensionChoice.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "common/Log.h"
#include "common/MemoryReuse.h"
#include "common/PathInside.h"
#include "common/PrintableText.h"
#include "render/ColorFileSearch.h"
#include "render/RenderSetup.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Without "--colors" the shipped colour file is used; a run cannot go on without one.
std::string missingColorFileMessage() {
    std::string folders;
    for (const auto& folder : colorFileFolders(runningExecutableFolder()))
        folders += (folders.empty() ? "" : ", ") + folder;
    return "no block colour file: " + std::string(defaultColorFile) + " is in none of [" + folders +
           "]; name one with --colors FILE";
}

// The log goes to "log.txt" in the working directory, as for the interface; where that
// cannot be written, or would lie inside the world, the run goes on without a log.
void startLogging(const std::string& world) {
    if (isInsideFolder(world, logFileName)) {
        std::fprintf(stderr, "cartolux-render: warning: no log file: %s would be inside the world folder %s\n",
                     logFileName, printableText(world).c_str());
        return setupNoLogging();
    }
    try {
        setupLogging();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cartolux-render: no log file: %s\n", error.what());
        setupNoLogging();
    }
}

int run(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLineResult parsed = parseCommandLine(arguments, findShippedColorFile());
    if (!parsed.ok) {
        std::fprintf(stderr, "cartolux-render: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        return exitUsage;
    }
    if (parsed.commandLine.help) {
        std::printf("%s", usageText().c_str());
        return exitRendered;
    }
    startLogging(parsed.commandLine.world);
    if (std::string problem = resolveDimensionName(parsed.commandLine); !problem.empty()) {
        std::fprintf(stderr, "cartolux-render: %s\n", problem.c_str());
        return exitFailure;
    }
    if (parsed.commandLine.info) return runInfoCommand(parsed.commandLine);
    if (optionString(parsed.commandLine.options, "colors", "").empty()) {
        std::fprintf(stderr, "cartolux-render: %s\n", missingColorFileMessage().c_str());
        return exitFailure;
    }
    std::atomic<bool> running = false;
    return runRenderCommand(parsed.commandLine, running);
}

} // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        spdlog::error("cartolux-render: {}", error.what());
        std::fprintf(stderr, "cartolux-render: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "cartolux-render: unknown error\n");
    }
    return exitFailure;
}
