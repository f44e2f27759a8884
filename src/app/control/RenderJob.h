#pragma once
// One render job on the render queue's thread: picks the worker for the input folder,
// checks the output and the colour file, relays the worker's progress through two
// throttles to the queue's counter signals, runs the worker and logs "Total: <seconds>".
//
// A worker sets the keep-running flag when its run begins, so an abort pressed before that
// would be lost; the job therefore clears the flag again from the worker's first progress
// signals when its job was aborted, and does not start a worker at all for a job aborted
// while queued.

#include "app/control/JobOutcome.h"
#include "render/Options.h"
#include "render/WorkerBase.h"
#include "world/WorldKind.h"

#include <atomic>
#include <memory>
#include <string>

class RenderQueue;
struct InOutData;

// The worker for a folder kind; none for a kind this program cannot render yet.
std::unique_ptr<WorkerBase> makeWorker(Minecraft::WorldKind kind, std::atomic<bool>* running, const Options& options);

// A relative colour file that the working directory lacks is looked for beside the
// executable, where the program ships its colours.
std::string resolveColorFile(const std::string& path, const std::string& executableFolder);

JobOutcome runRenderJob(RenderQueue& queue, const InOutData& job);
