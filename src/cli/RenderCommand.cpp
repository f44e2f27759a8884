#include "cli/RenderCommand.h"

#include "anvil/Worker.h"
#include "bedrock/Worker.h"
#include "cli/ProgressBars.h"
#include "render/BlockColorTable.h"
#include "render/ImageType.h"
#include "render/RenderSetup.h"
#include "world/RenderTarget.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool isFolderType(ImageType type) { return type == PerChunk || type == PerRegion; }

void printError(const std::string& message) { std::fprintf(stderr, "cartolux-render: %s\n", message.c_str()); }

// The output must be writable before hours of rendering are spent: its parent folder must
// exist, a picture path must not be a folder, and a folder output is created when missing.
std::string checkOutput(const std::string& output, ImageType type) {
    fs::path path(output);
    fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(parent, error)) return fmt::format("cannot write {}: folder {} does not exist", output, parent.string());
    if (isFolderType(type)) {
        if (fs::exists(path, error) && !fs::is_directory(path, error))
            return fmt::format("cannot write into {}: it is a file, not a folder", output);
        if (!fs::is_directory(path, error) && !fs::create_directory(path, error))
            return fmt::format("cannot create the folder {}: {}", output, error.message());
    } else if (fs::is_directory(path, error)) {
        return fmt::format("cannot write {}: it is a folder", output);
    }
    return {};
}

// The block colours are loaded once more here, so that a file that is damaged or holds no
// colours stops the run with its name and line before any rendering.
std::string checkColors(const Options& options) {
    std::string path = optionString(options, "colors", defaultColorFile);
    BlockColorTable table;
    if (!table.load(path)) return fmt::format("cannot read the block colour file: {}", table.error);
    if (table.colors().empty()) return fmt::format("the block colour file {} holds no colours", path);
    return {};
}

// The program never writes into a world: not even a picture may land inside its folder.
std::string checkOutsideWorld(const std::string& world, const std::string& output) {
    std::error_code error;
    fs::path worldPath = fs::weakly_canonical(world, error);
    fs::path outputPath = fs::weakly_canonical(output, error);
    if (error) return {};
    auto [worldEnd, outputAt] = std::mismatch(worldPath.begin(), worldPath.end(), outputPath.begin(), outputPath.end());
    if (worldEnd != worldPath.end()) return {};
    return fmt::format("refusing to write {} inside the world folder {}: the world's files are never written", output,
                       world);
}

// Write permission of the picture (or of the folder that will receive it), found before
// the render rather than after it.
std::string checkWritable(const std::string& output, ImageType type) {
    fs::path path(output);
    std::error_code error;
    fs::path target = path;
    if (!isFolderType(type) && !fs::exists(path, error))
        target = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::access(target.c_str(), W_OK) != 0)
        return fmt::format("cannot write {}: {}", output, std::strerror(errno));
    return {};
}

void connectProgress(WorkerBase& worker, ProgressBars& bars) {
    worker.firstTotal.connect([&bars](int total) { bars.firstTotal = total; });
    worker.firstAdvance.connect([&bars](int amount) { bars.firstDone += amount; });
    worker.secondTotal.connect([&bars](int total) { bars.secondTotal = total; });
    worker.secondAdvance.connect([&bars](int amount) { bars.secondDone += amount; });
}

// Every failure of the run, once per text with its count: the report on standard output
// may be silenced, these may not.
void printFailures(const Statistics& stats) {
    for (const auto& [text, count] : stats.failureCounts())
        printError(count == 1 ? "warning: " + text : fmt::format("warning: {} ({} times)", text, count));
}

bool wroteSomething(const std::string& output, ImageType type) {
    std::error_code error;
    if (!isFolderType(type)) return fs::is_regular_file(output, error);
    return fs::is_directory(output, error) && !fs::is_empty(output, error);
}

} // namespace

int runRenderCommand(const CommandLine& commandLine, std::atomic<bool>& running) {
    auto type = imageTypeFromText(optionString(commandLine.options, "imageType", ""));
    Minecraft::RenderTarget target = Minecraft::chooseRenderTarget(commandLine.world, commandLine.dimension);
    if (target.kind == Minecraft::NoWorld) {
        printError(fmt::format("no Minecraft world found in {}", commandLine.world));
        return exitNoWorld;
    }
    const bool bedrock = target.kind == Minecraft::BedrockWorld;
    if (bedrock && (commandLine.dimension < 0 || commandLine.dimension > 2)) {
        printError(fmt::format("{} has no dimension {}: Bedrock worlds have 0 (Overworld), 1 (Nether) and 2 (The End)",
                               commandLine.world, commandLine.dimension));
        return exitFailure;
    }
    if (std::error_code error; !fs::is_directory(target.path, error)) {
        printError(fmt::format("{} has no dimension {}: {} does not exist", commandLine.world, commandLine.dimension,
                               target.path));
        return exitFailure;
    }
    for (auto check : {std::function([&] { return checkOutsideWorld(commandLine.world, commandLine.output); }),
                       std::function([&] { return checkOutput(commandLine.output, type); }),
                       std::function([&] { return checkWritable(commandLine.output, type); }),
                       std::function([&] { return checkColors(commandLine.options); })}) {
        std::string problem = check();
        if (problem.empty()) continue;
        printError(problem);
        return exitFailure;
    }

    std::shared_ptr<WorkerBase> worker;
    if (bedrock) worker = std::make_shared<bedrock::Worker>(&running, commandLine.options);
    else worker = std::make_shared<anvil::Worker>(&running, commandLine.options);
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

    printFailures(worker->stats);
    if (int failed = worker->imageFailures(); failed > 0) {
        printError(fmt::format("{} picture(s) could not be written to {}; see log.txt", failed, commandLine.output));
        return exitFailure;
    }
    if (worker->chunksDrawn == 0 || !wroteSomething(commandLine.output, type)) {
        printError(fmt::format("nothing was drawn: {} holds no chunk that could be rendered; {} was not written",
                               target.path, commandLine.output));
        return exitFailure;
    }
    return exitRendered;
}
