// cartolux-render: the headless renderer, for scripts and servers.
//     cartolux-render [options] WORLD OUTPUT
//     cartolux-render --info [--json] WORLD
// Exit status: 0 rendered, 1 failure, 2 bad usage, 3 the folder holds no world.

#include "cli/CommandLine.h"
#include "cli/DimensionChoice.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "common/Log.h"
#include "common/Path.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// The shipped colour file lies beside the executable.
std::string defaultColorPath() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "blockcolor.conf";
    return joinPath(executable.parent_path().string(), "blockcolor.conf");
}

// The log goes to "log.txt" in the working directory, as for the interface; where that
// cannot be written the run goes on without a log.
void startLogging() {
    try {
        setupLogging();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cartolux-render: no log file: %s\n", error.what());
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("cartolux", std::make_shared<spdlog::sinks::null_sink_mt>()));
    }
}

int run(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLineResult parsed = parseCommandLine(arguments, defaultColorPath());
    if (!parsed.ok) {
        std::fprintf(stderr, "cartolux-render: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        return exitUsage;
    }
    if (parsed.commandLine.help) {
        std::printf("%s", usageText().c_str());
        return exitRendered;
    }
    startLogging();
    if (std::string problem = resolveDimensionName(parsed.commandLine); !problem.empty()) {
        std::fprintf(stderr, "cartolux-render: %s\n", problem.c_str());
        return exitFailure;
    }
    if (parsed.commandLine.info) return runInfoCommand(parsed.commandLine);
    std::atomic<bool> running = false;
    return runRenderCommand(parsed.commandLine, running);
}

} // namespace

int main(int argc, char** argv) {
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
