#include "cli/RenderCommand.h"

#include "anvil/Worker.h"
#include "cli/ProgressBars.h"
#include "render/ImageType.h"
#include "render/OutputCheck.h"
#include "render/RenderSetup.h"
#include "world/RenderTarget.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void printError(const std::string& message) { std::fprintf(stderr, "cartolux-render: %s\n", message.c_str()); }

std::string checkColors(const Options& options) {
    std::string path = optionString(options, "colors", defaultColorFile);
    std::ifstream file(path);
    if (!file) return fmt::format("cannot read the block colour file {}", path);
    return {};
}

void connectProgress(WorkerBase& worker, ProgressBars& bars) {
    worker.firstTotal.connect([&bars](int total) { bars.firstTotal = total; });
    worker.firstAdvance.connect([&bars](int amount) { bars.firstDone += amount; });
    worker.secondTotal.connect([&bars](int total) { bars.secondTotal = total; });
    worker.secondAdvance.connect([&bars](int amount) { bars.secondDone += amount; });
}

} // namespace

int runRenderCommand(const CommandLine& commandLine, std::atomic<bool>& running) {
    auto type = imageTypeFromText(optionString(commandLine.options, "imageType", ""));
    Minecraft::RenderTarget target = Minecraft::chooseRenderTarget(commandLine.world, commandLine.dimension);
    if (target.kind == Minecraft::NoWorld) {
        printError(fmt::format("no Minecraft world found in {}", commandLine.world));
        return exitNoWorld;
    }
    if (target.kind == Minecraft::BedrockWorld) {
        printError(fmt::format("{} is a Bedrock world; Bedrock worlds are not supported yet", commandLine.world));
        return exitFailure;
    }
    if (std::error_code error; !fs::is_directory(target.path, error)) {
        printError(fmt::format("{} has no dimension {}: {} does not exist", commandLine.world, commandLine.dimension,
                               target.path));
        return exitFailure;
    }
    for (const std::string& problem : {prepareOutput(commandLine.output, type), checkColors(commandLine.options)}) {
        if (problem.empty()) continue;
        printError(problem);
        return exitFailure;
    }

    auto worker = std::make_shared<anvil::Worker>(&running, commandLine.options);
    ProgressBars bars(!commandLine.quiet && ::isatty(STDERR_FILENO));
    connectProgress(*worker, bars);
    auto start = std::chrono::steady_clock::now();
    worker->run(target.path, commandLine.output, commandLine.dimension);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    bars.finish();

    std::string total = fmt::format("Total: {}", elapsed.count());
    spdlog::info("{}", total);
    if (!commandLine.quiet) {
        for (const auto& line : worker->stats.reportLines()) std::printf("%s\n", line.text.c_str());
        std::printf("%s\n", total.c_str());
        std::fflush(stdout);
    }

    if (int failed = worker->imageFailures(); failed > 0) {
        printError(fmt::format("{} picture(s) could not be written to {}; see log.txt", failed, commandLine.output));
        return exitFailure;
    }
    if (!outputWritten(commandLine.output, type)) {
        printError(fmt::format("nothing was drawn: {} holds no chunks to render", target.path));
        return exitFailure;
    }
    return exitRendered;
}
