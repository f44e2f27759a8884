#pragma once
// What every world worker shares, whatever the storage format: the job's settings and
// colours, the composed render-pass pipeline, the thread pool that runs its jobs, the
// progress signals the interface listens to, running totals, the lonely-region filter and
// the statistics. A derived worker implements run(), which turns its world's storage into
// chunk and region jobs and finally the whole image.
//
// Progress comes in two channels. The first counts chunks read and decoded (or files
// read), the second chunks composed into pictures; each has a total, advances and a
// finished signal.

#include "common/Signal.h"
#include "render/LonelyFilter.h"
#include "render/Options.h"
#include "render/RenderPass.h"
#include "render/RenderSettings.h"
#include "render/Statistics.h"
#include "render/ThreadPool.h"
#include "render/web/WebMap.h"

#include <glm/vec2.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ReliefSeams;
struct RegionChunks;

class WorkerBase {
public:
    // Reads the options once (see RenderSetup.h), loads the colours and starts the pool.
    // `running` is the job's keep-running flag: run() sets it at its start and clears it at
    // its end; clearing it from elsewhere stops the render at the next opportunity.
    WorkerBase(std::atomic<bool>* running, const Options& options);
    virtual ~WorkerBase() = default;
    WorkerBase(const WorkerBase&) = delete;
    WorkerBase& operator=(const WorkerBase&) = delete;

    // Renders the world at `worldPath` into `outputPath` and leaves the pool idle. Never
    // throws: errors are logged and counted in `stats`.
    virtual void run(const std::string& worldPath, const std::string& outputPath, int dimension) = 0;

    // Pictures that could not be written during the last run (see ImageWriter).
    int imageFailures() const;
    // Whether the last run left a map: chunks drawn, or for "web" a completed map that
    // holds tiles (a run with nothing to redraw draws no chunk).
    bool leftMap() const;

    std::atomic<bool>* running;
    std::shared_ptr<RenderSettings> settings;
    RenderPass pipeline;
    std::atomic<int> chunksDrawn = 0; // chunks of the last run that gave pixels
    std::atomic<int> firstCount = 0;
    std::atomic<int> secondCount = 0;
    LonelyFilter lonely;

    Signal<int> firstTotal;
    Signal<int> firstAdvance;
    Signal<> firstFinished;
    Signal<int> secondTotal;
    Signal<int> secondAdvance;
    Signal<> secondFinished;

    Statistics stats;

    // "web" only: the map of the current run; null for the other layouts.
    std::unique_ptr<WebMap> webMap;

    // Declared last so that it is destroyed first: its threads are joined while everything
    // a job may touch still exists.
    ThreadPool pool;

protected:
    bool keepRunning() const { return running->load(); }
    // With relief, a run's regions wait for their neighbours before they are composed
    // (ReliefSeams.h): begun with every region of the run before the first is handed
    // over, ended after the run's last job.
    void beginSeams(const std::vector<glm::ivec2>& regions);
    void endSeams();
    // Runs `compose`, which composes region `at` from `chunks`: at once without relief,
    // else once the regions to the west and north are composed, on whichever thread
    // composes the last of them.
    void composeRegion(glm::ivec2 at, const std::shared_ptr<RegionChunks>& chunks, std::function<void()> compose);
    // Adds to a running total and announces the new value.
    void addFirstTotal(int amount);
    void addSecondTotal(int amount);
    // "web": plans the map from the world's files in `sourceFolder`; false (counted as a
    // failure) when it cannot be made. Sets webMap.
    bool planWebMap(const std::string& sourceFolder, std::map<std::string, WebSource> sources);
    // "web": completes the map after the regions; failures are counted.
    void finishWebMap();

private:
    std::shared_ptr<ReliefSeams> seams; // null without relief
};

// The failure text counted for every picture that could not be written.
inline constexpr const char* imageNotWrittenText = "Image not written";
