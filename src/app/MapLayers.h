#pragma once
// What the Map view draws over the map's tiles, each switched in the tab:
//   region grid        the region borders, thin dark lines, and each region's name r.X.Z
//                      (control/MapGrid.h);
//   spawn and players  the spawn a white cross, each player a red square (as --markers
//                      draws them on pictures), a player's name beside its square, and
//                      the name and block coordinates in a tooltip under the pointer.
// `origin` is the view's top-left corner on screen; `pointer` the pointer in view
// coordinates, or null when it is not over the view.

#include "app/control/MapViewport.h"
#include "render/MapMarkers.h"

#include <imgui.h>

#include <optional>

void drawRegionGrid(ImDrawList* drawList, const MapViewport& view, ImVec2 origin);
void drawMapMarkers(ImDrawList* drawList, const MapViewport& view, const MapMarkers& markers, ImVec2 origin,
                    std::optional<ImVec2> pointer);
