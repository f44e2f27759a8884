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

struct MainWindowState {
    // The defaults, with the worker count of this machine and the given world list.
    explicit MainWindowState(std::vector<std::string> worldList = {});

    std::vector<std::string> worlds;
    std::vector<std::string> worldNames;
    int worldIndex = 0;

    std::string customPath;
    bool customTabActive = false;
    DebounceTimer customPathTimer;

    int modeIndex = 0;
    bool sliceOn = false;
    int slice = 0;
    bool night = false;
    bool caveMode = false;
    bool heightGradient = false;
    bool opaque = false;
    int outputTypeIndex = 0;
    std::string outputPath = "image.png";

    int workers = 1;
    bool autoClose = false;
    std::string colorsPath = "blockcolor.conf";

    std::shared_ptr<const Minecraft::WorldInfo> worldInfo = std::make_shared<Minecraft::WorldInfo>();
    std::vector<std::string> dimensionNames;
    int dimensionIndex = 0;
    // The running world-information load; its destruction waits for the task.
    Minecraft::WorldInfoTask pendingLoad;

    std::optional<JobOutcome> outcome; // of the last job, until the next Render press
};

// The last path component, after the last slash or backslash.
std::string worldName(const std::string& path);
