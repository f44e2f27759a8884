#pragma once
// Where the window keeps the web maps it shows: one folder per world path, dimension and
// picture options under ${XDG_CACHE_HOME:-$HOME/.cache}/cartolux/, named by a hash of the
// three, and what the map.json in such a folder says about the map.

#include "app/control/MainWindowState.h"
#include "app/control/MapViewport.h"

#include <string>

// ${XDG_CACHE_HOME:-$HOME/.cache}/cartolux; empty when neither variable is set.
std::string mapCacheRoot();

// The folder of the map of `state`'s input and options for dimension `dimensionId`.
std::string mapCacheFolder(const std::string& root, const MainWindowState& state, int dimensionId);

struct MapDescription {
    bool readable = false; // false: no map.json yet, or one this program cannot use
    bool empty = true;     // readable, but no tile at all
    int lowestLevel = 0;
    BlockBounds blocks;
};

MapDescription readMapDescription(const std::string& folder);

// <folder>/tiles/<level>/<x>/<y>.png
std::string mapTilePath(const std::string& folder, const TileKey& tile);
