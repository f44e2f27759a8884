#pragma once
// Reads the spawn and players of the world and dimension the Map view shows
// (world/DimensionMarkers.h) on a thread of its own, since a server's player files or a
// Bedrock store may take a while, and hands the result to the frame loop once. A read
// asked for while another runs supersedes it: the older one finishes unseen. The
// destructor waits for the reads still running.

#include "render/MapMarkers.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

class MarkerReader {
public:
    MarkerReader() = default;
    MarkerReader(const MarkerReader&) = delete;
    MarkerReader& operator=(const MarkerReader&) = delete;

    void read(const std::string& world, int dimension);
    // Without waiting: the markers of the latest read once it is done, then nothing
    // until the next read.
    std::optional<MapMarkers> take();

private:
    std::future<MapMarkers> latest;
    std::vector<std::future<MapMarkers>> superseded;
};
