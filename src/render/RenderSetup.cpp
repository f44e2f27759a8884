/*
 * Reads a job's options into the thread count, shared settings, pass names and composed pipeline
 * that a worker runs with. readRenderSetup drives the rest: the settings are built first, then the
 * pass values and pass list are read and used to complete them, so settings from
 * makeRenderSettings alone still hold default threads, biomeSlice and readsLight. Unusable picture
 * options and biome colours are logged and left off rather than stopping the job.
 */
#include "render/RenderSetup.h"

#include "render/ColorFileSearch.h"
#include "render/PictureBackground.h"
#include "render/RenderPasses.h"
#include "render/RowHalving.h"
#include "render/web/SettingsKey.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <thread>

int poolThreadCount(const Options& options) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp below turns that into
    // 1.
    int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // More threads than this only queue for the same processors and waste memory.
    constexpr int maxThreads = 256;
    return std::clamp(optionInt(options, "threads", hardware), 1, maxThreads);
}

namespace {

// Without its biome colour file a render draws every block in its colour file's colour.
void loadBiomeColors(RenderSettings& settings, const std::string& colorFile) {
    // The biome file is looked up from the resolved colour file, so the two can lie side by side.
    const std::string path = biomeColorFileFor(colorFile);
    if (path.empty()) {
        spdlog::warn("Biome colours off: no {} beside {} nor with the program", biomeColorFileName, colorFile);
        return;
    }
    if (!settings.biomes.load(path)) {
        spdlog::warn("Biome colours off: {}", settings.biomes.error);
        return;
    }
    // Set only after a successful load, so both early returns leave biome tinting off.
    settings.biomeColors = true;
}

} // namespace

void readPictureOptions(const Options& options, RenderSettings& settings) {
    std::string error;
    if (std::string area = optionString(options, "area", ""); !area.empty()) {
        // A failed parse leaves the optional empty, which means no cut; the text in error is then
        // logged.
        settings.area = parseBlockArea(area, error);
        if (!settings.area) spdlog::warn("Area left out: {}", error);
    }
    if (std::string background = optionString(options, "background", ""); !background.empty()) {
        settings.background = parseBackground(background, error);
        if (!settings.background) spdlog::warn("Background left out: {}", error);
    }
    const int scale = optionInt(options, "scale", 1);
    // A scale of 3 or 128 falls back to 1 and is logged because the two values then differ; an
    // absent key gives 1 and logs nothing.
    settings.scale = isPictureScale(scale) ? scale : 1;
    if (settings.scale != scale) spdlog::warn("Scale {} left out: it must be a power of two up to {}", scale, largestPictureScale);
}

std::shared_ptr<RenderSettings> makeRenderSettings(const Options& options) {
    auto settings = std::make_shared<RenderSettings>();
    std::string colorFile = options.contains("colors") ? optionString(options, "colors", "")
                                                        : std::string(defaultColorFile);
    const std::string resolvedColorFile = resolveColorFile(colorFile);
    settings->colors.load(resolvedColorFile);
    if (settings->colors.colors().empty()) spdlog::warn("No colors found");
    settings->imageType = imageTypeFromText(optionString(options, "imageType", ""));
    settings->smallestFiles = optionBool(options, "smallest", false);
    settings->relief = optionBool(options, "relief", false);
    readPictureOptions(options, *settings);
    if (optionBool(options, "biomeColors", false)) loadBiomeColors(*settings, resolveColorFile(colorFile));
    if (settings->imageType == Web) {
        // Takes the resolved path, so the key is built from the file the colours were loaded from,
        // not from the name asked for.
        settings->webSettingsKey = webSettingsKey(options, resolvedColorFile);
        settings->worldName = optionString(options, "worldName", "");
        settings->dimensionName = optionString(options, "dimensionName", "");
        // A value of another type is passed over, leaving the markers at their default.
        if (auto found = options.find("mapMarkers"); found != options.end() && found->second.holds<MapMarkers>())
            settings->mapMarkers = found->second.as<MapMarkers>();
    }
    return settings;
}

PassValues readPassValues(const Options& options) {
    PassValues values;
    values.heightline = optionInt(options, "heightline", noHeightline);
    values.slice = optionInt(options, "slice", noSlice);
    return values;
}

std::vector<std::string> passList(const Options& options, const PassValues& values) {
    // The order of the names is the order handed to composePipeline.
    std::vector<std::string> names = {"default"};
    if (values.slice != noSlice) names.emplace_back("slice");
    if (optionBool(options, "cave", false)) names.emplace_back("cave");
    names.emplace_back(optionBool(options, "opaque", false) ? "opaque" : "blend");
    std::string mode = optionString(options, "mode", "");
    if (mode == "gray") {
        names.emplace_back("gray");
    } else if (mode == "color") {
        // Gray and color leave out the three extras below, even when their options are on; any
        // other mode text, also an empty one, allows them.
        names.emplace_back("color");
    } else {
        if (optionBool(options, "heightgradient", false)) names.emplace_back("heightmap");
        // One unsigned comparison tests 1..255: 1 becomes 0 and 255 becomes 254, while 0 and the
        // -1 of noHeightline wrap to huge values and fail.
        if (static_cast<unsigned>(values.heightline) - 1u <= 254u) names.emplace_back("heightline");
        if (optionBool(options, "night", false)) names.emplace_back("night");
    }
    return names;
}

RenderSetup readRenderSetup(const Options& options) {
    RenderSetup setup;
    setup.threads = poolThreadCount(options);
    setup.settings = makeRenderSettings(options);
    setup.settings->threads = setup.threads;
    PassValues values = readPassValues(options);
    // Without the check, noSlice (INT_MIN) would replace the INT_MAX that means no limit.
    if (values.slice != noSlice) setup.settings->biomeSlice = values.slice;
    PassRegistry registry = makePassRegistry(values.heightline, values.slice);
    setup.passNames = passList(options, values);
    // Taken from the finished list, not the "night" option, since gray and color drop that pass.
    setup.settings->readsLight = std::ranges::find(setup.passNames, "night") != setup.passNames.end();
    setup.pipeline = composePipeline(registry, setup.passNames);
    return setup;
}
