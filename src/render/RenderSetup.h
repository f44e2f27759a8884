#pragma once
// Turns the options of a render job into what its worker needs, reading them in this
// order: "threads"; "colors" (then "No colors found" is logged when nothing was loaded);
// "imageType", "smallest" and the picture options; "heightline" and "slice"; then the pass
// choices "cave", "opaque", "mode", "heightgradient" and "night". For "web" also
// "worldName" and "dimensionName", the page's caption, and "mapMarkers" (a MapMarkers).

#include "render/Options.h"
#include "render/RenderPass.h"
#include "render/RenderSettings.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* defaultColorFile = "blockcolor.conf";
inline constexpr int noSlice = INT_MIN;
inline constexpr int noHeightline = -1;

struct PassValues {
    int heightline = noHeightline; // spacing of height lines, used when 1..255
    int slice = noSlice;           // cut height; noSlice turns slicing off
};

struct RenderSetup {
    int threads = 1;
    std::shared_ptr<RenderSettings> settings;
    std::vector<std::string> passNames;
    // The passes of passNames, composed into one.
    RenderPass pipeline;
};

// The picture options "area" (text "X1,Z1,X2,Z2"), "scale" (a number) and "background"
// (text "RRGGBB"); absent or empty keys leave them off, and a value that is not valid is
// logged and left off too (the interfaces check the values first).
void readPictureOptions(const Options& options, RenderSettings& settings);

// "threads", or the hardware thread count when absent; never below 1.
int poolThreadCount(const Options& options);
// Image type and block colours; the colour file is "colors", or defaultColorFile when the
// key is absent (an empty "colors" text is an empty path, not the default). The default
// name falls back to the shipped file when the working folder has none (resolveColorFile).
std::shared_ptr<RenderSettings> makeRenderSettings(const Options& options);
PassValues readPassValues(const Options& options);
// "default", then "slice", "cave", "opaque" or "blend", then by "mode": "gray", "color",
// or the block-colour extras "heightmap", "heightline" and "night".
std::vector<std::string> passList(const Options& options, const PassValues& values);

RenderSetup readRenderSetup(const Options& options);
