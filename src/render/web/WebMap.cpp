/*
 * Decides which regions of a world need drawing, stores their tiles as they arrive and completes
 * the map around them. plan() fills redrawAll, changedRegions, removedRegions and heightsOnly,
 * which the later steps only read. deliver() may run on several threads and records its results
 * under the mutex. finish() combines both into the changed and the drawn regions, removes and
 * sweeps tiles, redraws the lower levels and writes the page. The state file comes last, so a run
 * that fails earlier leaves the old state for the next comparison.
 */
#include "render/web/WebMap.h"

#include "common/Path.h"
#include "render/web/TileFile.h"
#include "render/web/TileLevels.h"
#include "render/web/WebFolder.h"
#include "render/web/WebPage.h"

#include <fmt/chrono.h>
#include <glm/vec2.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <future>
#include <tuple>
#include <vector>

namespace {

using Region = WebMap::Region;

// The level-0 tile of region (x, z) with the blocks outside `area` left transparent.
std::vector<RGBA> cutToArea(std::vector<RGBA> pixels, std::int32_t x, std::int32_t z, const BlockArea& area) {
    // Region x -1 starts at block -512, so pixel 513 (column 1, row 1) has blockX -511. The
    // product is formed in 64 bits, as 512 times a large region number can exceed 32.
    const std::int64_t left = std::int64_t{x} * webTileSize;
    const std::int64_t top = std::int64_t{z} * webTileSize;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::int64_t blockX = left + static_cast<std::int64_t>(i % webTileSize);
        const std::int64_t blockZ = top + static_cast<std::int64_t>(i / webTileSize);
        if (!area.contains(static_cast<std::int32_t>(blockX), static_cast<std::int32_t>(blockZ))) pixels[i] = RGBA{};
    }
    return pixels;
}

using TileSet = std::set<TileAddress>;

TileSet levelZeroTiles(const std::set<Region>& regions) {
    TileSet tiles;
    for (const auto& [x, z] : regions) tiles.insert({0, x, z});
    return tiles;
}

TileSet parentsOf(const TileSet& tiles) {
    TileSet parents;
    for (TileAddress tile : tiles) parents.insert(parentTile(tile));
    return parents;
}

// Every tile of levels 0 to `lowest` holding one of `drawn`, by level (index 0 is level 0).
std::vector<TileSet> tilesByLevel(const std::set<Region>& drawn, int lowest) {
    // Index -level finds a level: with lowest -2 the vector holds levels 0, -1 and -2 at 0, 1 and
    // 2. Each set is derived from the one before it.
    std::vector<TileSet> levels{levelZeroTiles(drawn)};
    for (int level = -1; level >= lowest; --level) levels.push_back(parentsOf(levels.back()));
    return levels;
}

// The north-west and south-east regions of a non-empty set.
std::pair<glm::ivec2, glm::ivec2> boundsOf(const std::set<Region>& drawn) {
    glm::ivec2 lowest{INT_MAX, INT_MAX};
    glm::ivec2 highest{INT_MIN, INT_MIN};
    for (const auto& [x, z] : drawn) {
        lowest = {std::min(lowest.x, x), std::min(lowest.y, z)};
        highest = {std::max(highest.x, x), std::max(highest.y, z)};
    }
    return {lowest, highest};
}

int lowestLevelOf(const std::set<Region>& drawn) {
    // boundsOf needs at least one region. Level 0 makes the loops over the lower levels run zero
    // times for an empty map.
    if (drawn.empty()) return 0;
    const auto [lowest, highest] = boundsOf(drawn);
    return levelHoldingAll(lowest, highest);
}

std::string renderTimeNow() {
    return fmt::format("{:%Y-%m-%d %H:%M} UTC", fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

WebMapDescription describe(const RenderSettings& settings, const std::set<Region>& drawn, int lowest) {
    WebMapDescription description{settings.worldName, settings.dimensionName, renderTimeNow(), lowest, drawn.empty()};
    description.markers = settings.mapMarkers;
    if (!drawn.empty()) std::tie(description.lowestRegion, description.highestRegion) = boundsOf(drawn);
    return description;
}

} // namespace

// The initialisers read the member settings, not the moved-from parameter, which works because
// settings is declared before folder and settingsKey. The source folder is part of the key, so
// reading another folder redraws everything.
WebMap::WebMap(std::shared_ptr<RenderSettings> renderSettings, const std::string& sourceFolder)
    : settings(std::move(renderSettings)), folder(settings->output),
      settingsKey(settings->webSettingsKey + " source " + sourceFolder) {}

bool WebMap::plan(std::map<std::string, WebSource> worldSources) {
    problem = findLeaflet(debianLeafletFolder);
    if (!problem.empty()) return false;
    sources = std::move(worldSources);
    redrawAll = !readWebState(joinPath(folder, webStateFileName), previous) || previous.settingsKey != settingsKey;
    for (const auto& [name, source] : sources) {
        auto before = previous.sources.find(name);
        const bool same = before != previous.sources.end() && before->second.sameFile(source) &&
                          before->second.coversRegion == source.coversRegion;
        if (same) continue;
        if (!source.coversRegion) redrawAll = true;
        else changedRegions.emplace(source.x, source.z);
    }
    for (const auto& [name, source] : previous.sources) {
        if (sources.contains(name)) continue;
        if (!source.coversRegion) redrawAll = true;
        else removedRegions.emplace(source.x, source.z);
    }
    if (redrawAll) {
        // Tiles of the old map that nothing draws any more are swept by finish().
        previous.drawn.clear();
        // Level 0 as the previous lowest makes redrawLevels treat each level below it as new and
        // draw it whole.
        previous.lowestLevel = 0;
        // wanted() answers true for everything now, and changedLevelZero() takes the regions from
        // sources and the deliveries instead.
        changedRegions.clear();
        removedRegions.clear();
    }
    if (settings->relief && !redrawAll) addReliefNeighbours();
    return true;
}

// Relief shades a region's west column and north row by the heights of the regions to its
// west and north. The regions east and south of a changed or removed one are redrawn too,
// and the regions west and north of every redrawn one are read for their heights only.
void WebMap::addReliefNeighbours() {
    std::set<Region> existing;
    for (const auto& [name, source] : sources)
        if (source.coversRegion) existing.emplace(source.x, source.z);
    // A copy collects the additions, since inserting into changedRegions during the loop would
    // visit the new regions too and spread the redraw further. If (4, 7) changed, (5, 7) and (4,
    // 8) join it when they exist; (3, 7), (4, 6), (5, 6) and (3, 8) are then read for their
    // heights.
    std::set<Region> redrawn = changedRegions;
    for (const std::set<Region>* changes : {&changedRegions, &removedRegions})
        for (const auto& [x, z] : *changes)
            for (const Region& beside : {Region{x + 1, z}, Region{x, z + 1}})
                if (existing.contains(beside)) redrawn.insert(beside);
    for (const auto& [x, z] : redrawn)
        for (const Region& beside : {Region{x - 1, z}, Region{x, z - 1}})
            if (existing.contains(beside) && !redrawn.contains(beside)) heightsOnly.insert(beside);
    changedRegions = std::move(redrawn);
}

// Heights-only regions count as wanted because the shading of their neighbours needs them;
// deliver() drops their pixels.
bool WebMap::wanted(std::int32_t x, std::int32_t z) const {
    return redrawAll || changedRegions.contains({x, z}) || heightsOnly.contains({x, z});
}

void WebMap::countOutcome(int level, int outcome) {
    std::lock_guard lock(mutex);
    if (outcome == static_cast<int>(TileOutcome::Failed)) ++failures;
    else ++tilesChanged[level];
}

void WebMap::deliver(std::int32_t x, std::int32_t z, const RegionRenderData* result) {
    if (heightsOnly.contains({x, z})) return;
    constexpr std::size_t tilePixels = static_cast<std::size_t>(webTileSize) * webTileSize;
    TileOutcome outcome = TileOutcome::Empty;
    // The one place where a region's pixels become a tile.
    if (result != nullptr && result->pixels.size() == tilePixels) {
        const std::string path = tilePath(folder, {0, x, z});
        if (settings->area) outcome = storeTile(*settings, path, cutToArea(result->pixels, x, z, *settings->area));
        else outcome = storeTile(*settings, path, result->pixels);
    }
    {
        // Only the bookkeeping is locked, so tiles can be written in parallel. The block ends
        // before countOutcome, which locks the same non-recursive mutex.
        std::lock_guard lock(mutex);
        deliveredNow.emplace(x, z);
        if (outcome == TileOutcome::Drawn) drawnNow.emplace(x, z);
    }
    if (outcome != TileOutcome::Empty) countOutcome(0, static_cast<int>(outcome));
}

std::set<Region> WebMap::changedLevelZero() const {
    std::set<Region> changed = deliveredNow;
    changed.insert(changedRegions.begin(), changedRegions.end());
    changed.insert(removedRegions.begin(), removedRegions.end());
    // A region of the world that was never delivered may still have an old tile, which finish()
    // must remove.
    if (redrawAll)
        for (const auto& [name, source] : sources)
            if (source.coversRegion) changed.emplace(source.x, source.z);
    return changed;
}

// Keeps the previous tiles of untouched regions. A changed region counts only if this run drew it,
// so one that came out empty or failed drops out.
std::set<Region> WebMap::drawnAfterRun() const {
    std::set<Region> drawn = drawnNow;
    for (const Region& region : previous.drawn)
        if (!changedRegions.contains(region) && !removedRegions.contains(region)) drawn.insert(region);
    return drawn;
}

bool WebMap::redrawLevels(const std::set<Region>& changed, const std::set<Region>& drawn, int lowest, ThreadPool& pool,
                          const std::atomic<bool>& running) {
    const std::vector<TileSet> all = tilesByLevel(drawn, lowest);
    TileSet changedAbove = levelZeroTiles(changed);
    for (int level = -1; level >= lowest; --level) {
        TileSet redraw = parentsOf(changedAbove);
        // A level the previous map did not reach has no tiles yet, so it is drawn whole. If the
        // lowest level goes from -2 to -3, one changed region would otherwise bring only its own
        // ancestor at -3.
        if (level < previous.lowestLevel) redraw = all[static_cast<std::size_t>(-level)];
        std::vector<std::future<void>> jobs;
        for (TileAddress tile : redraw) {
            jobs.push_back(pool.submit(0, [this, tile, &running] {
                if (!running) return;
                TileOutcome outcome = storeTile(*settings, tilePath(folder, tile), composeTile(folder, tile));
                countOutcome(tile.level, static_cast<int>(outcome));
            }));
        }
        // The next level reads the files these jobs write, so all of them must be done first.
        for (auto& job : jobs) job.get();
        if (!running) return false;
        changedAbove = std::move(redraw);
    }
    return true;
}

bool WebMap::finish(ThreadPool& pool, const std::atomic<bool>& running) {
    if (!running) return false;
    const std::set<Region> changed = changedLevelZero();
    const std::set<Region> drawn = drawnAfterRun();
    // sweepTiles would remove these too, but without counting them in tilesChanged.
    for (const Region& region : changed) {
        const std::string path = tilePath(folder, {0, region.first, region.second});
        std::error_code error;
        if (!drawn.contains(region) && std::filesystem::exists(path, error) && removeTile(path)) ++tilesChanged[0];
    }
    const int lowest = lowestLevelOf(drawn);
    const std::vector<TileSet> expected = tilesByLevel(drawn, lowest);
    // Before the levels are drawn, so that no stray tile is averaged into them.
    sweepTiles(folder, [&](TileAddress tile) {
        // The level is tested first because expected has no entry for levels below lowest.
        return tile.level >= lowest && expected[static_cast<std::size_t>(-tile.level)].contains(tile);
    });
    if (!redrawLevels(changed, drawn, lowest, pool, running)) return false;
    if (!writeWebPage(folder, describe(*settings, drawn, lowest), debianLeafletFolder, problem)) return false;
    if (failures > 0) {
        problem = fmt::format("{} tile(s) of the web map could not be written into {}", failures, folder);
        return false;
    }
    // lowestLevel and drawn describe the map as it is now; redrawLevels and drawnAfterRun() of the
    // next run start from them.
    WebState state;
    state.settingsKey = settingsKey;
    state.lowestLevel = lowest;
    state.sources = sources;
    state.drawn = drawn;
    holdsTiles = !drawn.empty();
    complete = writeWebState(joinPath(folder, webStateFileName), state);
    if (complete) return true;
    problem = fmt::format("the state of the web map could not be written into {}", folder);
    return false;
}
