#pragma once
// One run of the "web" output: a folder of tiles at every level, the page that shows
// them, and the state that lets the next run redraw only what changed (WebState.h).
//
// A run goes:
//   plan()     compares the world's files with the folder's state and decides which
//              regions to draw: all of them when the state is missing, damaged, or was
//              drawn with other options or colours, or when a file that may hold any part
//              of the world changed (Bedrock's LevelDB files); else the regions whose
//              region file is new or changed (with relief, and the regions beside them
//              whose sides they shade).
//   deliver()  the worker hands over each region drawn (from any thread): its level-0
//              tile is written at once, so region results are never gathered.
//   finish()   the tiles of regions no longer drawn are removed; the levels below 0 are
//              redrawn where a tile above them changed, level by level on the thread
//              pool; stray tiles are swept; the page is written, and the state last.
// A run that stops before finish() leaves the previous state, so the next run redraws
// everything that differs from it: the map is usable all along and is completed then.

#include "render/RegionRenderData.h"
#include "render/RenderSettings.h"
#include "render/ThreadPool.h"
#include "render/web/TileAddress.h"
#include "render/web/WebState.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class WebMap {
public:
    using Region = std::pair<std::int32_t, std::int32_t>;

    // `sourceFolder` is the folder the worker reads (part of the settings key).
    WebMap(std::shared_ptr<RenderSettings> settings, const std::string& sourceFolder);

    // Decides what to draw from `sources`, the files of the world by name. False with
    // `problem` when the map cannot be made at all (no Leaflet).
    bool plan(std::map<std::string, WebSource> sources);
    // Whether region (x, z) is to be drawn in this run.
    bool wanted(std::int32_t x, std::int32_t z) const;
    // Whether anything at all is to be drawn in this run.
    bool anyWanted() const { return redrawAll || !changedRegions.empty(); }

    // Writes the level-0 tile of a region drawn this run (`result` in the layout of
    // "image": 512 x 512 pixels, or null when nothing was drawn). Thread-safe.
    void deliver(std::int32_t x, std::int32_t z, const RegionRenderData* result);

    // Completes the map (see above); false with `problem` when it failed or `running`
    // was cleared.
    bool finish(ThreadPool& pool, const std::atomic<bool>& running);

    // Tiles that could not be written this run. A run with failures keeps the previous
    // state, so the next run draws those tiles again.
    int failedTiles() const { return failures; }
    // Tiles written or removed this run, by level (for the report and the tests).
    std::map<int, int> tilesChanged;
    std::string problem;
    // Set by finish(): whether the map was completed, and whether it holds any tile.
    bool complete = false;
    bool holdsTiles = false;

private:
    // With relief: redraws the regions beside changed ones, whose sides they shade.
    void addReliefNeighbours();
    // The regions whose level-0 tile may differ from what the folder holds.
    std::set<Region> changedLevelZero() const;
    // The level-0 tiles the map holds after this run.
    std::set<Region> drawnAfterRun() const;
    // Draws the tiles of levels -1 to `lowest` above a changed tile, and whole levels
    // below the previous run's lowest. False when stopped.
    bool redrawLevels(const std::set<Region>& changed, const std::set<Region>& drawn, int lowest, ThreadPool& pool,
                      const std::atomic<bool>& running);
    void countOutcome(int level, int outcome);

    std::shared_ptr<RenderSettings> settings;
    std::string folder;
    std::string settingsKey;
    WebState previous;
    std::map<std::string, WebSource> sources;
    bool redrawAll = true;
    std::set<Region> changedRegions; // region files new or changed (when not redrawAll)
    std::set<Region> removedRegions; // region files gone since the previous run
    std::set<Region> heightsOnly;    // read for the relief of regions beside them, not redrawn

    std::mutex mutex; // guards what deliver() records
    std::set<Region> drawnNow;       // level-0 tiles written this run
    std::set<Region> deliveredNow;   // regions handed over this run, drawn or not
    int failures = 0;
};
