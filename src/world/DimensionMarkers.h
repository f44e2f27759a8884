#pragma once
// The markers of one dimension (render/MapMarkers.h) from a world's positions
// (WorldPositions.h): its spawn, named "Spawn", when it lies in the dimension, and the
// players saved in it, by name. Positions outside the coordinate range are left out.

#include "render/MapMarkers.h"
#include "world/WorldPositions.h"

#include <string>

namespace Minecraft {

MapMarkers markersOf(const WorldPositions& positions, int dimension);

// Reads the world folder's positions (readWorldPositions) and keeps those of `dimension`.
MapMarkers readMapMarkers(const std::string& world, int dimension);

} // namespace Minecraft
