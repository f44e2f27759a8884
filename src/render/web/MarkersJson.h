#pragma once
// The markers of a web map (render/MapMarkers.h) in its map.json and map.js:
//   "spawn":   {"name": "Spawn", "x": 8.0, "y": 74.0, "z": 8.0}, or null
//   "players": [{"name": "Alex", "x": 100.5, "y": 64.0, "z": -200.5}, ...]
// Names are user data: the page shows them as text. Reading them back (for the window's
// Map view, which shows the map the window drew into its cache) skips an entry whose name
// is not a text or whose coordinates are not finite numbers within 30 million blocks.

#include "render/MapMarkers.h"

#include <nlohmann/json.hpp>

// Adds "spawn" and "players" to `document`.
void addMarkersJson(nlohmann::json& document, const MapMarkers& markers);
// The markers of a map.json document; none when it holds none.
MapMarkers readMarkersJson(const nlohmann::json& document);
