#include "app/control/MainWindowState.h"

#include <algorithm>
#include <thread>

MainWindowState makeMainWindowState(std::vector<std::string> worlds) {
    MainWindowState state;
    state.workers = int(std::max(1u, std::thread::hardware_concurrency()));
    state.worlds = std::move(worlds);
    for (const std::string& world : state.worlds) state.worldNames.push_back(worldName(world));
    return state;
}

std::string worldName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    std::size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}
