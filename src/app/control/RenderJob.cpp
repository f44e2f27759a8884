/*
 * Takes one job from the queue to its outcome: settle the options, choose the target folder, look
 * for reasons to refuse, make the worker, prepare the output, run, and judge the result. A check
 * that finds a problem returns early through failed(), which logs the message and wraps it in an
 * outcome. During the run the worker's signals pass through a ProgressRelay on runWorker()'s
 * stack, whose own count of the second channel becomes the chunk count of the outcome.
 */
#include "app/control/RenderJob.h"

#include "anvil/Worker.h"
#include "bedrock/Worker.h"
#include "app/control/InOutData.h"
#include "app/control/ProgressThrottle.h"
#include "app/control/RenderQueue.h"
#include "common/Path.h"
#include "render/ImageType.h"
#include "render/OutputCheck.h"
#include "render/RenderSetup.h"
#include "world/MapCaption.h"
#include "world/RenderTarget.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The two progress channels on their way from the engine's threads to the queue's lists.
struct ProgressRelay {
    explicit ProgressRelay(RenderQueue& queue)
        : first([&queue](int value) { queue.firstAdvance.emit(value); }),
          second([&queue](int value) { queue.secondAdvance.emit(value); }) {}

    ProgressThrottle first;
    ProgressThrottle second;
    // Counts the second channel beside its throttle, because the throttle resets its sum on each
    // pass and cannot give a total. Atomic, since engine threads may add at the same time.
    std::atomic<int> composed = 0;
};

void connectRelay(WorkerBase& worker, RenderQueue& queue, ProgressRelay& relay) {
    // Copied into each lambda below, because this local is gone when connectRelay() returns while
    // the connections stay.
    auto keepAborted = [&queue] {
        if (queue.currentJobAborted()) queue.running = false;
    };
    // Totals go round the throttle: they replace the shown value, whereas a throttle would add two
    // announcements together.
    worker.firstTotal.connect([&queue, keepAborted](int value) {
        keepAborted();
        queue.firstTotal.emit(value);
    });
    worker.firstAdvance.connect([&relay, keepAborted](int value) {
        keepAborted();
        relay.first.add(value);
    });
    // The last advances may have come inside the throttle's interval; flushing here shows them
    // when the channel ends instead of at the end of the run.
    worker.firstFinished.connect([&relay] { relay.first.flush(); });
    worker.secondTotal.connect([&queue, keepAborted](int value) {
        keepAborted();
        queue.secondTotal.emit(value);
    });
    worker.secondAdvance.connect([&relay, keepAborted](int value) {
        keepAborted();
        relay.composed += value;
        relay.second.add(value);
    });
    worker.secondFinished.connect([&relay] { relay.second.flush(); });
}

// The link exists on Linux; where it cannot be read, the empty result makes resolveColorFile()
// keep the path as given.
std::string executableFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

JobOutcome failed(std::string message) {
    spdlog::error("Render failed: {}", message);
    return JobOutcome::failure(std::move(message));
}

JobOutcome aborted(const InOutData& job, double seconds) {
    JobOutcome outcome;
    outcome.kind = JobOutcome::Kind::Aborted;
    outcome.output = job.output;
    outcome.seconds = seconds;
    return outcome;
}

// Reasons found before any worker exists; empty when the job can start.
std::string problemBeforeRun(const Minecraft::RenderTarget& target, const InOutData& job, const Options& options) {
    if (target.kind == Minecraft::NoWorld) return fmt::format("no Minecraft world found in {}", job.input);
    std::error_code error;
    // With the error code a folder that cannot be examined counts as missing instead of throwing.
    if (!fs::is_directory(target.path, error))
        return fmt::format("{} has no dimension {}: {} does not exist", job.input, job.dimension, target.path);
    std::string colors = optionString(options, "colors", defaultColorFile);
    // Opening the file, rather than asking whether it exists, also catches one without read
    // permission.
    if (!std::ifstream(colors)) return fmt::format("cannot read the block colour file {}", colors);
    return {};
}

struct RunResult {
    double seconds = 0;
    int composed = 0;
};

RunResult runWorker(WorkerBase& worker, RenderQueue& queue, const Minecraft::RenderTarget& target, const InOutData& job) {
    ProgressRelay relay(queue);
    connectRelay(worker, queue, relay);
    auto start = std::chrono::steady_clock::now();
    // The worker's signals refer to the local relay, so run() must not return while a thread can
    // still emit.
    worker.run(target.path, job.output, job.dimension);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    spdlog::info("Total: {}", elapsed.count());
    // Passes on what is left if a run ends without its finished signals; with nothing pending a
    // flush does nothing.
    relay.second.flush();
    relay.first.flush();
    return {elapsed.count(), relay.composed.load()};
}

JobOutcome finishedOutcome(const WorkerBase& worker, RenderQueue& queue, const InOutData& job, const RunResult& run) {
    // The abort is tested first, since a run cut short may lack pictures and would otherwise be
    // reported as failed.
    if (queue.currentJobAborted()) return aborted(job, run.seconds);
    if (int failures = worker.imageFailures(); failures > 0)
        return failed(fmt::format("{} picture(s) could not be written to {}", failures, job.output));
    const auto type = ImageType(worker.settings->imageType);
    // A web map must pass both tests, the written output and the worker's leftMap(); other types
    // need the first alone.
    if (!outputWritten(job.output, type) || (type == Web && !worker.leftMap()))
        return failed(fmt::format("nothing was drawn: {} holds no chunks to render", job.input));
    JobOutcome outcome;
    outcome.kind = JobOutcome::Kind::Rendered;
    // "Open" shows a web map in the browser.
    outcome.output = type == Web ? joinPath(job.output, "index.html") : job.output;
    outcome.chunks = run.composed;
    outcome.seconds = run.seconds;
    return outcome;
}

} // namespace

std::unique_ptr<WorkerBase> makeWorker(Minecraft::WorldKind kind, std::atomic<bool>* running, const Options& options) {
    switch (kind) {
    case Minecraft::JavaWorld: return std::make_unique<anvil::Worker>(running, options);
    case Minecraft::BedrockWorld: return std::make_unique<bedrock::Worker>(running, options);
    case Minecraft::NoWorld: break;
    }
    return nullptr;
}

// For "colors.json" and the folder "/opt/app", a file in the working directory wins, then
// "/opt/app/colors.json". If neither exists the path comes back unchanged, so the later error
// names the file that was asked for.
std::string resolveColorFile(const std::string& path, const std::string& executableFolder) {
    std::error_code error;
    if (path.empty() || fs::path(path).is_absolute() || fs::exists(path, error) || executableFolder.empty())
        return path;
    std::string besideProgram = joinPath(executableFolder, path);
    return fs::exists(besideProgram, error) ? besideProgram : path;
}

JobOutcome runRenderJob(RenderQueue& queue, const InOutData& job) {
    if (queue.currentJobAborted()) return aborted(job, 0);
    // A copy, so the resolved colour path and the caption belong to this job and do not leak into
    // the next one.
    Options options = queue.options();
    options["colors"] = resolveColorFile(optionString(options, "colors", defaultColorFile), executableFolder());
    Minecraft::RenderTarget target = Minecraft::chooseRenderTarget(job.input, job.dimension);
    // The caption has to be in the options before makeWorker() receives them.
    if (imageTypeFromText(optionString(options, "imageType", "")) == Web)
        Minecraft::addMapCaption(options, job.input, job.dimension, target.kind);
    if (std::string problem = problemBeforeRun(target, job, options); !problem.empty()) return failed(problem);

    std::unique_ptr<WorkerBase> worker = makeWorker(target.kind, &queue.running, options);
    if (!worker) return failed(fmt::format("{} holds no world to render", job.input));
    // Nothing is created before the output is known to lie outside the world.
    std::string problem = refuseOutputInsideWorld(job.input, job.output);
    // The worker must exist by now, as its settings supply the image type.
    if (problem.empty()) problem = prepareOutput(job.output, ImageType(worker->settings->imageType));
    if (!problem.empty()) return failed(problem);
    RunResult run = runWorker(*worker, queue, target, job);
    return finishedOutcome(*worker, queue, job, run);
}
