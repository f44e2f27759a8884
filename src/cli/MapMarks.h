#pragma once
// The overlay `--markers` and `--grid N` ask for (render/MapOverlay.h): the spawn and the
// players of the rendered dimension, read from the world folder (world/WorldPositions.h),
// and the grid spacing. Null when neither option is given, so pictures stay as they were.

#include "cli/CommandLine.h"
#include "render/MapOverlay.h"

#include <memory>

std::shared_ptr<const MapOverlay> overlayFor(const CommandLine& commandLine);
