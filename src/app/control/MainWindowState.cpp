/*
 * Fills in the start values that depend on the machine and the world list.
 */
#include "app/control/MainWindowState.h"

#include "world/WorldNames.h"

#include <algorithm>
#include <thread>

// hardware_concurrency() may return 0, hence the minimum of one worker.
MainWindowState::MainWindowState(std::vector<std::string> worldList)
    : worlds(std::move(worldList)), workers(int(std::max(1u, std::thread::hardware_concurrency()))) {
    worldNames = Minecraft::worldListNames(worlds);
}
