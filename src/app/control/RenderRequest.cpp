/*
 * Turns the window's state into the options, the job and the message that refuses bad picture
 * options. A feature that is switched off leaves no key in the map at all, rather than a false
 * value.
 */
#include "app/control/RenderRequest.h"

#include "render/BlockArea.h"
#include "render/PictureBackground.h"

#include <algorithm>
#include <iterator>

namespace {

// Out-of-range indices would only come from a bug; they fall back to the first entry.
template <std::size_t N> std::string pick(const char* const (&values)[N], int index) {
    return values[index >= 0 && std::size_t(index) < N ? index : 0];
}

} // namespace

Options buildRenderOptions(const MainWindowState& state) {
    Options options;
    options["threads"] = state.workers;
    options["imageType"] = pick(outputTypeValues, state.outputTypeIndex);
    options["mode"] = pick(modeValues, state.modeIndex);
    if (!state.colorsPath.empty()) options["colors"] = state.colorsPath;
    if (state.sliceOn) options["slice"] = state.slice;
    if (state.night) options["night"] = true;
    if (state.biomeColors) options["biomeColors"] = true;
    if (state.opaque) options["opaque"] = true;
    if (state.caveMode) options["cave"] = true;
    if (state.heightGradient) options["heightgradient"] = true;
    if (state.relief) options["relief"] = true;
    if (state.areaOn) options["area"] = state.area;
    // Only the first output type takes a scale. Index 0 writes no key; index 1 gives 2, index 2
    // gives 4, index 3 gives 8.
    if (state.scaleIndex > 0 && state.outputTypeIndex == 0) options["scale"] = 1 << state.scaleIndex;
    if (state.backgroundOn) options["background"] = state.background;
    return options;
}

// Text behind a switch that is off is not parsed, so a malformed leftover there does not block a
// render. With both wrong, the area is reported first.
std::string pictureOptionsProblem(const MainWindowState& state) {
    std::string error;
    if (state.areaOn && !parseBlockArea(state.area, error)) return "Area: " + error;
    if (state.backgroundOn && !parseBackground(state.background, error)) return "Background: " + error;
    return {};
}

std::string renderInput(const MainWindowState& state) {
    if (state.customTabActive) return state.customPath;
    // Covers an empty list too: index 0 with no worlds gives an empty path instead of a read past
    // the end.
    if (state.worldIndex < 0 || std::size_t(state.worldIndex) >= state.worlds.size()) return {};
    return state.worlds[std::size_t(state.worldIndex)];
}

InOutData makeRenderJob(const MainWindowState& state, int dimensionId) {
    return {renderInput(state), state.outputPath, dimensionId};
}
