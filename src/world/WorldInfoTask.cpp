/*
 * Runs one load at a time on its own thread and hands its result to the polling thread through a
 * future.
 */
#include "world/WorldInfoTask.h"

#include "world/WorldInfoLoader.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <exception>

namespace Minecraft {

WorldInfoTask::~WorldInfoTask() {
    if (load.valid()) load.wait();
}

void WorldInfoTask::start(std::string folder) {
    if (load.valid()) load.wait();
    load = std::async(std::launch::async, [folder = std::move(folder)]() -> std::shared_ptr<WorldInfo> {
        // Catching here keeps a std::exception from coming out of get() in poll().
        try {
            return loadWorldInfo(folder);
        } catch (const std::exception& error) {
            spdlog::error("Cannot load the world information of {}: {}", folder, error.what());
            return nullptr;
        }
    });
}

std::optional<std::shared_ptr<WorldInfo>> WorldInfoTask::poll() {
    if (!load.valid() || load.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    // get() empties the future, so pending() turns false and a result, even a failed one, is taken
    // once.
    std::shared_ptr<WorldInfo> info = load.get();
    if (!info) return std::nullopt;
    return info;
}

} // namespace Minecraft
