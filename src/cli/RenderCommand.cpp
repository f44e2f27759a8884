/*
 * Runs one render from checked arguments to exit status. The target folder, dimension and output
 * are checked first, then a Java or Bedrock worker is built and its colours are checked, so these
 * refusals come before any drawing. The worker reports through signals that feed the progress
 * bars, and its statistics, failure counts and image state decide what is printed and returned
 * afterwards. Errors and warnings go to standard error, the report to standard output.
 */
#include "cli/RenderCommand.h"

#include "anvil/Worker.h"
#include "bedrock/Worker.h"
#include "cli/MapMarks.h"
#include "cli/ProgressBars.h"
#include "common/PrintableText.h"
#include "render/BlockColorTable.h"
#include "render/ImageType.h"
#include "render/OutputCheck.h"
#include "render/RenderSetup.h"
#include "world/MapCaption.h"
#include "world/RenderTarget.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void printError(const std::string& message) { std::fprintf(stderr, "cartolux-render: %s\n", message.c_str()); }

// The worker's block colours: a file that is damaged or holds no colours stops the run with
// its name and line before any rendering.
std::string checkColors(const Options& options, const BlockColorTable& colors) {
    if (!colors.error.empty()) return fmt::format("cannot read the block colour file: {}", colors.error);
    if (colors.colors().empty())
        return fmt::format("the block colour file {} holds no colours", optionString(options, "colors", defaultColorFile));
    return {};
}

// Totals replace the old value while advances add to it, so the worker must send increments, not
// running sums. The slots keep a reference to bars, so no signal may fire once bars is destroyed.
void connectProgress(WorkerBase& worker, ProgressBars& bars) {
    worker.firstTotal.connect([&bars](int total) { bars.firstTotal = total; });
    worker.firstAdvance.connect([&bars](int amount) { bars.firstDone += amount; });
    worker.secondTotal.connect([&bars](int total) { bars.secondTotal = total; });
    worker.secondAdvance.connect([&bars](int amount) { bars.secondDone += amount; });
}

// Every failure of the run, once per text with its count: the report on standard output
// may be silenced, these may not. The texts may hold names of the world's files.
void printFailures(const Statistics& stats) {
    // A single occurrence is printed without a count; three of the same text become one line
    // ending in "(3 times)".
    for (const auto& [failure, count] : stats.failureCounts()) {
        const std::string text = printableText(failure);
        printError(count == 1 ? "warning: " + text : fmt::format("warning: {} ({} times)", text, count));
    }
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
    // Only Bedrock ids are limited to 0 to 2 here; for a Java world the folder check below decides
    // whether the dimension exists.
    if (bedrock && (commandLine.dimension < 0 || commandLine.dimension > 2)) {
        printError(fmt::format("{} has no dimension {}: Bedrock worlds have 0 (Overworld), 1 (Nether) and 2 (The End)",
                               commandLine.world, commandLine.dimension));
        return exitFailure;
    }
    // The error_code overload reports a missing or unreadable path as false instead of throwing,
    // so both end in this message.
    if (std::error_code error; !fs::is_directory(target.path, error)) {
        printError(fmt::format("{} has no dimension {}: {} does not exist", commandLine.world, commandLine.dimension,
                               target.path));
        return exitFailure;
    }
    // Nothing is created before the output is known to lie outside the world.
    std::string refusal = refuseOutputInsideWorld(commandLine.world, commandLine.output);
    // Runs only when the first check passed, so the first refusal is the one reported.
    if (refusal.empty()) refusal = prepareOutput(commandLine.output, type);
    if (!refusal.empty()) {
        printError(refusal);
        return exitFailure;
    }

    // A copy, because the caption is added to the options and commandLine is const. The worker
    // must be built after that to receive it.
    Options options = commandLine.options;
    if (type == Web) Minecraft::addMapCaption(options, commandLine.world, commandLine.dimension, target.kind);
    std::shared_ptr<WorkerBase> worker;
    if (bedrock) worker = std::make_shared<bedrock::Worker>(&running, options);
    else worker = std::make_shared<anvil::Worker>(&running, options);
    // The colours are read from the worker's settings, so this check has to follow its
    // construction; the options only supply the file name for the message.
    if (std::string problem = checkColors(commandLine.options, worker->settings->colors); !problem.empty()) {
        printError(problem);
        return exitFailure;
    }
    // Set before run() so that the marks and grid are in place when drawing starts; it is null
    // when there is nothing to overlay.
    worker->settings->overlay = overlayFor(commandLine);
    ProgressBars bars(!commandLine.quiet && ::isatty(STDERR_FILENO));
    connectProgress(*worker, bars);
    auto start = std::chrono::steady_clock::now();
    worker->run(target.path, commandLine.output, commandLine.dimension);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Ends the bar line before the report is printed, so the two do not mix on a terminal. The
    // destructor's later call then does nothing.
    bars.finish();

    std::string total = fmt::format("Total: {}", elapsed.count());
    // The total is logged even with the quiet option, which only silences standard output and the
    // bars.
    spdlog::info("{}", total);
    if (!commandLine.quiet) {
        for (const auto& line : worker->stats.reportLines()) std::printf("%s\n", line.text.c_str());
        std::printf("%s\n", total.c_str());
        std::fflush(stdout);
    }

    printFailures(worker->stats);
    // Tested before the check for an empty result, so a failed write is not reported as a world
    // without chunks.
    if (int failed = worker->imageFailures(); failed > 0) {
        printError(fmt::format("{} picture(s) could not be written to {}; see log.txt", failed, commandLine.output));
        return exitFailure;
    }
    // Both must hold: the worker left a map and the output is really there. With an area set, the
    // message says that the search was limited to it.
    if (!worker->leftMap() || !outputWritten(commandLine.output, type)) {
        printError(fmt::format("nothing was drawn: {} holds no chunk {}that could be rendered; {} was not written",
                               target.path, worker->settings->area ? "in the area " : "", commandLine.output));
        return exitFailure;
    }
    return exitRendered;
}
