#pragma once
// The "Info" lines of the current world. Clicking the seed line copies the seed to the
// clipboard.

#include "world/WorldInfo.h"

void drawWorldSummary(const Minecraft::WorldInfo& info, int selectedDimension);
