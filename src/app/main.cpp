#include "app/Application.h"
#include "app/FramePacing.h"
#include "app/MainWindow.h"
#include "app/MapView.h"
#include "app/control/MainWindowState.h"
#include "app/control/ProgressCounters.h"
#include "app/control/RenderJob.h"
#include "app/control/RenderQueue.h"
#include "app/control/WorldInfoLoad.h"
#include "common/Log.h"
#include "common/MemoryReuse.h"
#include "common/PrintableText.h"
#include "world/RenderTarget.h"
#include "world/WorldDiscovery.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// A folder of the installation that cannot be listed leaves the list empty; the user can
// still pick a folder by hand.
std::vector<std::string> findWorldsSafely() {
    try {
        return Minecraft::findWorlds();
    } catch (const std::exception& error) {
        spdlog::error("Cannot list the worlds of the installation: {}", error.what());
        return {};
    }
}

// The world the working folder lies in (the folder itself or one above it), if any: the
// log file is not written there.
std::string worldAroundWorkingFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    for (; !error && !folder.empty(); folder = folder.parent_path()) {
        if (Minecraft::chooseRenderTarget(folder.string(), 0).kind != Minecraft::NoWorld) return folder.string();
        if (folder == folder.root_path()) break;
    }
    return {};
}

void startLogging() {
    if (const std::string world = worldAroundWorkingFolder(); !world.empty()) {
        std::fprintf(stderr, "cartolux: warning: no log file: %s would be inside the world folder %s\n", logFileName,
                     printableText(world).c_str());
        return setupNoLogging();
    }
    setupLogging();
}

void runFrameLoop(const MainWindowContext& context) {
    while (context.app.running) {
        takeFinishedWorldInfoLoad(context.state);
        context.app.beginFrame();
        drawMainWindow(context);
        const bool buttonHeld = ImGui::GetIO().MouseDown[0] || ImGui::GetIO().MouseDown[1];
        context.app.endFrame();
        sleepAfterFrame(buttonHeld ? heldFramePause : framePause);
    }
}

} // namespace

// Command-line arguments are ignored. Shutdown order: the map's background render is
// aborted and its textures deleted while the GL context lives, the window goes, then the
// program waits for a render still running (it is not aborted), and the locals are
// destroyed in reverse: the window state (waiting for a world load in flight), the render
// queue (joining its thread), the counters it writes, the application.
int main(int, char**) {
    keepFreedMemoryForReuse();
    startLogging();
    Application app;
    if (!app.createWindow("Cartolux 1.20", 400, 300)) {
        std::fprintf(stderr, "cartolux: the window cannot be opened: %s\n", app.problem.c_str());
        return 1;
    }
    ProgressCounters counters;
    RenderQueue queue(runRenderJob);
    connectProgressCounters(queue, counters);
    MainWindowState state(findWorldsSafely());
    if (!state.worlds.empty()) startWorldInfoLoad(state, state.worlds.front());

    MapView map;
    runFrameLoop({app, state, queue, counters, &map});
    map.shutdown();
    app.shutdown();
    queue.waitIdle();
    return 0;
}
