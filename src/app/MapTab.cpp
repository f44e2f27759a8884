/*
 * Keeps a web map of the selected world and dimension up to date and draws it as the map tab, one
 * pass of drawMapTab per frame. The pass follows the selection to a cache folder, starts a render
 * into it when one is wanted, collects what background work has finished, draws, and trims the
 * textures last. The steps share the MapView and signal each other through its flags, such as
 * renderWanted and fitted. Tiles travel through files: lookUp asks the loader for a path,
 * uploadLoadedTiles turns the answer into a texture, and drawTile shows a coarser tile until then.
 */
#include "app/FramePacing.h"
#include "app/MainWindow.h"
#include "app/MapLayers.h"
#include "app/MapView.h"
#include "app/control/RenderJob.h"
#include "app/control/RenderRequest.h"
#include "app/control/WorldInfoLoad.h"
#include "render/web/WebState.h"

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

// Seconds between two readings of the map's description, so that the folder is not read on every
// frame.
constexpr double descriptionCheckSeconds = 1.0;
// How often a drawn or missing tile's file is compared with what is shown.
constexpr double tileCheckSeconds = 1.0;

// The map options: the window's picture options for the whole dimension as a web map.
Options mapRenderOptions(const MainWindowState& state) {
    Options options = buildRenderOptions(state);
    options["imageType"] = std::string("web");
    // These belong to the picture the user writes; left in, they would limit or change the map as
    // well.
    options.erase("area");
    options.erase("scale");
    options.erase("background");
    return options;
}

// A lasting fault is reported again on each frame, so an unchanged line returns early and is
// logged once. Clearing map.problem lets the same line be logged again.
void reportProblem(MapView& map, const std::string& line) {
    if (map.problem == line) return;
    map.problem = line;
    spdlog::error("Map view: {}", line);
}

void startMapRender(MapView& map, const MainWindowState& state) {
    // Cleared before anything can fail, so a folder that cannot be made is not tried again on
    // every frame.
    map.renderWanted = false;
    // Comes before the folder is made, so the markers are read even when the render cannot start.
    map.markerReader.read(renderInput(state), selectedDimensionId(state));
    std::error_code error;
    std::filesystem::create_directories(map.folder, error);
    if (error) {
        reportProblem(map, "the map cache folder " + map.folder + " cannot be made: " + error.message());
        return;
    }
    map.problem.clear();
    // The running job has to end before its state file is removed and the options are replaced
    // beneath it.
    map.queue.abort();
    map.queue.waitIdle();
    // Without the state file no tile counts as up to date, so the whole map is drawn. The flag is
    // cleared even if the removal fails, and that error is ignored.
    if (std::exchange(map.drawAnew, false)) std::filesystem::remove(map.folder + "/" + webStateFileName, error);
    map.queue.setOptions(mapRenderOptions(state));
    map.queue.push(InOutData{renderInput(state), map.folder, selectedDimensionId(state)});
}

// A new world, dimension or option shows another folder: everything shown is forgotten.
void followSelection(MapView& map, const MainWindowState& state) {
    const std::string root = mapCacheRoot();
    if (root.empty()) {
        reportProblem(map, "neither XDG_CACHE_HOME nor HOME is set, so the map has no cache folder");
        return;
    }
    const std::string folder = mapCacheFolder(root, state, selectedDimensionId(state));
    // The usual case, as this runs on every frame: the same folder keeps its tiles, view and
    // flags.
    if (folder == map.folder) return;
    map.folder = folder;
    // Drops the requests still waiting, then the tiles already loaded. One that still arrives
    // later for the old folder is turned away by its path in uploadLoadedTiles.
    map.loader.forgetPending();
    map.loader.takeLoaded();
    map.textures.clear();
    // Read at once instead of at the next check, so a map already in the cache can be fitted and
    // shown in this frame.
    map.description = readMapDescription(folder);
    map.markers = {};
    map.fitted = false;
    map.problem.clear();
    map.renderWanted = true;
    map.drawAnew = false;
    map.drawnAnewForDamage = false;
}

// Dates the last description check back to -1 s, so refreshDescription, called later in the same
// frame, reads the folder without waiting: at now = 0.25 the difference is 1.25 s, above the limit
// of 1.
void takeRenderOutcome(MapView& map) {
    std::optional<JobOutcome> outcome = map.queue.takeOutcome();
    if (!outcome) return;
    map.lastDescriptionCheck = -descriptionCheckSeconds;
    if (outcome->kind == JobOutcome::Kind::Failed) reportProblem(map, "the map cannot be drawn: " + outcome->message);
}

// Only a change of readability or bounds asks for a new fit. A redraw that leaves the bounds alone
// keeps the user's pan and zoom.
void refreshDescription(MapView& map, double now) {
    if (now - map.lastDescriptionCheck < descriptionCheckSeconds) return;
    map.lastDescriptionCheck = now;
    MapDescription fresh = readMapDescription(map.folder);
    const bool boundsChanged = fresh.readable != map.description.readable ||
                               fresh.blocks.minX != map.description.blocks.minX ||
                               fresh.blocks.maxX != map.description.blocks.maxX ||
                               fresh.blocks.minZ != map.description.blocks.minZ ||
                               fresh.blocks.maxZ != map.description.blocks.maxZ;
    map.description = fresh;
    if (boundsChanged) map.fitted = false;
}

// With nothing to fit to, shows the 512 by 512 blocks around the origin.
void fitView(MapView& map) {
    if (map.description.readable && !map.description.empty)
        map.viewport.fit(map.description.blocks, map.description.lowestLevel);
    else
        map.viewport.fit({-256, -256, 255, 255}, 0);
}

// Where `tile` lies on screen, given the view's top-left corner `origin`.
ImVec4 tileRect(const MapViewport& view, const TileKey& tile, ImVec2 origin) {
    // The right and bottom edges are computed as the left and top edges of the next tile, so
    // neighbours meet without a gap. With a span of 512, tile.x = -1 reaches from block -512 to
    // block 0.
    const double span = double(MapViewport::blocksPerTile(tile.level));
    return {origin.x + float(view.screenX(tile.x * span)), origin.y + float(view.screenY(tile.y * span)),
            origin.x + float(view.screenX((tile.x + 1) * span)), origin.y + float(view.screenY((tile.y + 1) * span))};
}

// Asks the loader for a tile not yet known, or for a known one whose file changed.
MapTextures::Entry* lookUp(MapView& map, const TileKey& key, double now) {
    MapTextures::Entry* entry = map.textures.find(key);
    const std::string path = mapTilePath(map.folder, key);
    // An entry appears only once uploadLoadedTiles has stored an answer, be it an empty one. Until
    // then the request is made again on each frame the tile is needed.
    if (!entry) {
        map.loader.request(key, path);
        return nullptr;
    }
    // Marks the entry as in use, so trim leaves it alone in this frame.
    entry->lastSeen = map.frame;
    if (now - entry->lastChecked >= tileCheckSeconds) {
        entry->lastChecked = now;
        // The old entry is still returned below, so its picture stays on screen until the new one
        // replaces it.
        if (tileModifiedTime(path) != entry->modified) map.loader.request(key, path);
    }
    return entry;
}

// The tile's own picture, else the part of the nearest coarser level that covers it.
void drawTile(MapView& map, ImDrawList* drawList, const TileKey& tile, ImVec2 origin, double now) {
    const ImVec4 rect = tileRect(map.viewport, tile, origin);
    TileKey source = tile;
    for (int step = 0;; ++step) {
        // The tile and the one level up are loaded; coarser ones are used when already there.
        MapTextures::Entry* entry = step < 2 ? lookUp(map, source, now) : map.textures.find(source);
        if (entry && entry->texture != 0) {
            // Coarser tiles come from find, which does not mark them; without this, trim could
            // drop a texture that was just drawn.
            entry->lastSeen = map.frame;
            // The share of the source's width that the tile covers. With a source four times as
            // wide, part is 0.25; tile.x = 5 lies in source.x = 1, so u = 5 * 0.25 - 1 = 0.25 and
            // the strip from 0.25 to 0.5 is shown. Negative tiles work alike: -3 * 0.25 + 1 =
            // 0.25.
            const double part = double(MapViewport::blocksPerTile(tile.level)) /
                                double(MapViewport::blocksPerTile(source.level));
            const float u = float(double(tile.x) * part - double(source.x));
            const float v = float(double(tile.y) * part - double(source.y));
            drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry->texture)),
                               ImVec2(rect.x, rect.y), ImVec2(rect.z, rect.w), ImVec2(u, v),
                               ImVec2(u + float(part), v + float(part)));
            return;
        }
        const TileKey parent = MapViewport::parentTile(source, map.description.lowestLevel);
        // A tile that is its own parent ends the search; nothing is drawn and the dark background
        // shows.
        if (parent == source) return;
        source = parent;
    }
}

// Counts a tile as damaged when it has a file time but no pixels. The first such tile in a folder
// asks for a complete redraw; drawnAnewForDamage then blocks further ones, or a tile that stays
// unreadable would start renders without end. drawMapTab starts renders before it uploads tiles,
// so the redraw begins in the next frame.
void noteDamagedTile(MapView& map, const LoadedTile& tile) {
    if (tile.modified == 0 || !tile.pixels.empty() || map.drawnAnewForDamage) return;
    spdlog::warn("Map view: the cached tile {} cannot be read; the map is drawn anew", tile.path);
    map.drawnAnewForDamage = true;
    map.drawAnew = true;
    map.renderWanted = true;
}

void uploadLoadedTiles(MapView& map, double now) {
    for (const LoadedTile& tile : map.loader.takeLoaded()) {
        // The key alone does not tell folders apart, so the path decides whether a late tile still
        // belongs to the map shown.
        if (tile.path != mapTilePath(map.folder, tile.key)) continue;
        map.textures.store(tile, now);
        noteDamagedTile(map, tile);
    }
}

// Logs the slowest frame of each second of dragging, and of the last part of a drag: the
// time from one frame to the next, the short pause the frame loop makes while a button is
// held included.
void logSlowestDragFrame(MapView& map, double now, bool dragging) {
    if (dragging) map.slowestDragFrame = std::max(map.slowestDragFrame, double(ImGui::GetIO().DeltaTime));
    // Passes this point once a second during a drag, and on every frame without one. The first
    // frame after a drag therefore logs the remainder, and the later ones only move the start of
    // the second forward, ready for the next drag.
    if (dragging && now - map.dragSecondStart < 1.0) return;
    if (map.slowestDragFrame > 0)
        spdlog::info("Map view: slowest frame while dragging {:.1f} ms (with the {} ms pause between frames)",
                     map.slowestDragFrame * 1000, heldFramePause.count());
    map.slowestDragFrame = 0;
    map.dragSecondStart = now;
}

// Reads the state of ImGui's last item, so it must run right after the invisible button and before
// another item. An active button stays active when the pointer leaves it, so a drag goes on
// outside the view.
void handleInput(MapView& map, ImVec2 origin) {
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f))
        map.viewport.panByPixels(io.MouseDelta.x, io.MouseDelta.y);
    if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
        // The cast cuts fractions off, so a small turn of 0.3 would give no step; it is raised to
        // 1, and -0.3 becomes -1. A turn of 2.7 gives 2 steps.
        const int steps = io.MouseWheel > 0 ? std::max(1, int(io.MouseWheel)) : std::min(-1, int(io.MouseWheel));
        map.viewport.zoomAbout(io.MousePos.x - origin.x, io.MousePos.y - origin.y, steps);
    }
}

std::string statusLine(MapView& map, ImVec2 origin) {
    std::string line;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (ImGui::IsItemHovered()) {
        const BlockPoint block = map.viewport.blockAt(mouse.x - origin.x, mouse.y - origin.y);
        // Rounds down, not towards zero: position -0.5 lies in block -1, where a bare cast would
        // give 0.
        line = fmt::format("Block {}, {}   ", int64_t(std::floor(block.x)), int64_t(std::floor(block.z)));
    }
    const double scale = map.viewport.scale();
    // A scale of 2 reads "2 px/block", one of 0.25 reads "1:4".
    line += scale >= 1 ? fmt::format("{:.3g} px/block", scale) : fmt::format("1:{:.3g}", 1 / scale);
    if (map.queue.running || !map.queue.isIdle()) return line + "   Drawing the map...";
    if (map.description.readable && map.description.empty) return line + "   Nothing drawn in this dimension";
    return line;
}

void drawView(MapView& map, double now) {
    if (!map.problem.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(("Map: " + map.problem).c_str());
        ImGui::PopTextWrapPos();
    }
    const float statusHeight = ImGui::GetFrameHeightWithSpacing();
    ImVec2 size = ImGui::GetContentRegionAvail();
    // Leaves room for the status line. The minimum of 1 matters because ImGui does not accept an
    // invisible button of zero size.
    size.y = std::max(1.0f, size.y - statusHeight);
    size.x = std::max(1.0f, size.x);
    // Taken before the button is added, which moves the cursor on.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The fit below is given bounds but no size, so the viewport must know its size first.
    map.viewport.resize(size.x, size.y);
    if (!map.fitted) {
        fitView(map);
        // Stays false while the description is unreadable, so the default square is fitted on each
        // frame until real bounds arrive.
        map.fitted = map.description.readable;
    }
    ImGui::InvisibleButton("map", size);
    handleInput(map, origin);
    logSlowestDragFrame(map, now, ImGui::IsItemActive());
    // Built while the map button is still the last item, though its text is placed below the map
    // at the end.
    const std::string status = statusLine(map, origin);
    std::optional<ImVec2> pointer;
    if (ImGui::IsItemHovered())
        pointer = ImVec2(ImGui::GetIO().MousePos.x - origin.x, ImGui::GetIO().MousePos.y - origin.y);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // Tiles at the border reach beyond the view; the clip keeps them off the rest of the tab.
    drawList->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
    drawList->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(32, 32, 32, 255));
    if (!map.folder.empty())
        for (const TileKey& tile : map.viewport.visibleTiles(map.viewport.level())) drawTile(map, drawList, tile, origin, now);
    // Drawn after the tiles, as later shapes cover earlier ones.
    if (map.showGrid) drawRegionGrid(drawList, map.viewport, origin);
    if (map.showMarkers) drawMapMarkers(drawList, map.viewport, map.markers, origin, pointer);
    drawList->PopClipRect();
    ImGui::TextUnformatted(status.c_str());
}

} // namespace

MapView::MapView() : queue(runRenderJob) {}

// Empties the textures here, while the GL context still exists, so the destructor later finds
// nothing to delete.
void MapView::shutdown() {
    queue.abort();
    queue.waitIdle();
    textures.clear();
}

void drawMapTab(const MainWindowContext& context) {
    if (!context.map) return;
    MapView& map = *context.map;
    const double now = ImGui::GetTime();
    ++map.frame;
    // While the selection cannot be rendered, the last map stays on show.
    if (canRender(context.state)) followSelection(map, context.state);
    // Opening the tab, or coming back to it after noteMapTabHidden, asks for a render.
    if (!map.wasVisible) map.renderWanted = true;
    map.wasVisible = true;
    if (ImGui::Button("Fit")) map.fitted = false;
    ImGui::SameLine();
    if (ImGui::Button("Redraw map")) map.renderWanted = true;
    ImGui::SameLine();
    ImGui::Checkbox("Markers", &map.showMarkers);
    ImGui::SameLine();
    ImGui::Checkbox("Grid", &map.showGrid);
    // A wish that cannot be met yet stays set and is met in the first frame that allows it.
    if (map.renderWanted && !map.folder.empty() && canRender(context.state)) startMapRender(map, context.state);
    takeRenderOutcome(map);
    if (std::optional<MapMarkers> markers = map.markerReader.take()) map.markers = std::move(*markers);
    refreshDescription(map, now);
    uploadLoadedTiles(map, now);
    drawView(map, now);
    // Must follow the drawing, which stamps the tiles in use with this frame's number.
    map.textures.trim(map.frame);
}

void noteMapTabHidden(const MainWindowContext& context) {
    if (context.map) context.map->wasVisible = false;
}
