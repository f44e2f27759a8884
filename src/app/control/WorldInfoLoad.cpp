/*
 * Starts world loads, takes their results in the frame loop, and derives from the state what the
 * window may show and render. Names, selected index and world information are replaced together,
 * so they stay in step.
 */
#include "app/control/WorldInfoLoad.h"

#include "world/WorldKind.h"

void startWorldInfoLoad(MainWindowState& state, const std::string& path) { state.pendingLoad.start(path); }

void takeFinishedWorldInfoLoad(MainWindowState& state) {
    std::optional<std::shared_ptr<Minecraft::WorldInfo>> loaded = state.pendingLoad.poll();
    if (!loaded) return;
    std::shared_ptr<Minecraft::WorldInfo> info = std::move(*loaded);
    state.dimensionNames.clear();
    for (const auto& dimension : info->dimensions) state.dimensionNames.push_back(dimension.name);
    state.dimensionIndex = 0;
    state.worldInfo = std::move(info);
    state.worldInfoLoaded = true;
}

bool loadPending(const MainWindowState& state) { return state.pendingLoad.pending(); }

InfoContent infoContent(const MainWindowState& state) {
    if (!state.worldInfoLoaded) return InfoContent::Nothing;
    const Minecraft::WorldInfo& info = *state.worldInfo;
    // Both must hold: a folder of no known edition that still has dimensions gets the summary.
    if (info.edition == Minecraft::NoWorld && info.dimensions.empty()) return InfoContent::NoWorld;
    return InfoContent::Summary;
}

// Reads `worldInfo` without asking whether a load has finished, so the pointer must be set from
// the start.
bool canRender(const MainWindowState& state) {
    return !loadPending(state) && !state.customPathTimer.isArmed() && !state.worldInfo->dimensions.empty();
}

int selectedDimensionId(const MainWindowState& state) {
    const auto& dimensions = state.worldInfo->dimensions;
    if (state.dimensionIndex < 0 || std::size_t(state.dimensionIndex) >= dimensions.size()) return 0;
    return dimensions[std::size_t(state.dimensionIndex)].id;
}
