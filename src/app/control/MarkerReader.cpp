/*
 * Reads markers on a background task and hands over only the result of the newest request.
 */
#include "app/control/MarkerReader.h"

#include "world/DimensionMarkers.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

namespace {

// A wait of zero seconds polls without blocking the caller.
bool isDone(const std::future<MapMarkers>& read) {
    return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

MapMarkers readCaught(const std::string& world, int dimension) {
    try {
        return Minecraft::readMapMarkers(world, dimension);
    } catch (const std::exception& error) {
        spdlog::error("The spawn and players of {} were not read: {}", world, error.what());
        // A failed read yields no markers, so take() does not throw it again.
        return {};
    }
}

} // namespace

void MarkerReader::read(const std::string& world, int dimension) {
    std::erase_if(superseded, [](const std::future<MapMarkers>& read) { return isDone(read); });
    // The destructor of a std::async future waits for its task, so a running read is parked here
    // until done.
    if (latest.valid()) superseded.push_back(std::move(latest));
    latest = std::async(std::launch::async, readCaught, world, dimension);
}

std::optional<MapMarkers> MarkerReader::take() {
    if (!latest.valid() || !isDone(latest)) return std::nullopt;
    // get() leaves the future invalid, so each result is taken once.
    return latest.get();
}
