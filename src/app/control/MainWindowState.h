#pragma once
// Every value the main window edits, kept for the whole run and read when Render is
// pressed. Used on the main thread only; nothing is saved between runs.

#include "app/control/DebounceTimer.h"
#include "app/control/JobOutcome.h"
#include "world/WorldInfo.h"
#include "world/WorldInfoTask.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* modeLabels[] = {"Default", "Gray map", "Color map"};
inline constexpr const char* modeValues[] = {"default", "gray", "color"};
inline constexpr const char* outputTypeLabels[] = {"Image", "Map", "Web map"};
inline constexpr const char* outputTypeValues[] = {"image", "map", "web"};
// The scales of an image: entry i draws 2^i blocks to a pixel along each side.
inline constexpr const char* pictureScaleLabels[] = {"1:1", "1:2", "1:4", "1:8", "1:16", "1:32", "1:64"};

struct MainWindowState {
    // The defaults, with the worker count of this machine and the given world list, whose
    // names are read from the worlds (world/WorldNames.h).
    explicit MainWindowState(std::vector<std::string> worldList = {});

    std::vector<std::string> worlds;
    std::vector<std::string> worldNames; // as listed
    int worldIndex = 0;

    std::string customPath;
    bool customTabActive = false;
    DebounceTimer customPathTimer;

    int modeIndex = 0;
    bool sliceOn = false;
    int slice = 0;
    bool night = false;
    bool biomeColors = false;
    bool caveMode = false;
    bool heightGradient = false;
    bool opaque = false;
    bool relief = false;
    int outputTypeIndex = 0;
    std::string outputPath = "image.png";
    // The picture options: the area "X1,Z1,X2,Z2" and the background "RRGGBB" count only
    // while switched on.
    bool areaOn = false;
    std::string area;
    int scaleIndex = 0;
    bool backgroundOn = false;
    std::string background = "FFFFFF";

    int workers = 1;
    bool autoClose = false;
    std::string colorsPath = "blockcolor.conf";

    std::shared_ptr<const Minecraft::WorldInfo> worldInfo = std::make_shared<Minecraft::WorldInfo>();
    bool worldInfoLoaded = false; // worldInfo comes from a finished load, not the defaults
    std::vector<std::string> dimensionNames;
    int dimensionIndex = 0;
    // The running world-information load; its destruction waits for the task.
    Minecraft::WorldInfoTask pendingLoad;

    std::optional<JobOutcome> outcome; // of the last job, until the next Render press
};
