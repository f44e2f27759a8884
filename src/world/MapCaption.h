#pragma once
// The caption of a web map's page: the world's name from level.dat (of the folder given,
// else of a folder up to four levels above it, for a region or "db" folder given alone;
// else the folder's name) and the dimension's name, handed to the render as the options
// "worldName" and "dimensionName"; and its markers, the spawn and the players of the
// dimension (DimensionMarkers.h), as the option "mapMarkers" holding a MapMarkers.

#include "render/Options.h"
#include "world/WorldKind.h"

#include <string>

namespace Minecraft {

void addMapCaption(Options& options, const std::string& world, int dimension, WorldKind kind);

} // namespace Minecraft
