#include "app/control/MainWindowState.h"

#include <algorithm>
#include <thread>

MainWindowState::MainWindowState(std::vector<std::string> worldList)
    : worlds(std::move(worldList)), workers(int(std::max(1u, std::thread::hardware_concurrency()))) {
    for (const std::string& world : worlds) worldNames.push_back(worldName(world));
}

std::string worldName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    std::size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}
