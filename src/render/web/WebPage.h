#pragma once
// The files that show a web map in a browser, written into its folder after the tiles:
//   index.html  the page: a Leaflet map with zoom buttons, wheel zoom, the block under the
//               pointer, a caption with the world, the dimension and the render time, and
//               two layers the layers control switches: "Spawn and players" (on) marks
//               them with their name and coordinates in a tooltip, "Region grid" (off)
//               draws the region borders (every 512 blocks) with the regions' coordinates;
//   map.js      what the page needs to know about the map, as one JSON value assigned to
//               a variable, since browsers refuse to fetch a file from a page opened from
//               the file system;
//   map.json    the same description for scripts; its markers are
//                 "spawn":   {"name": "Spawn", "x": 8.0, "y": 74.0, "z": 8.0}, or null
//                 "players": [{"name": "Alex", "x": 100.5, "y": 64.0, "z": -200.5}, ...]
//   leaflet/    Leaflet, copied from Debian's libjs-leaflet, so that the folder works on
//               its own from the file system or any static web server.
// World and player names are user data: they reach the page only as JSON strings, which
// the page shows as text, never as HTML; in map.js every "<" is written as \u003c, so no
// name can end the script it is loaded into.
//
// For tests, the page takes these instructions from the URL's fragment:
//   #view=X,Z,L    show block (X, Z) at the centre at level L;
//   #pointer=DX,DY show the block under the point DX pixels east and DY pixels south of the
//                  map's centre, as a pointer there would;
//   #grid=on       switch the region grid on;
//   #tooltips=open open the tooltip of every marker.
// Each grid tile (a canvas) tells in its attributes data-lines (a border every that many
// regions) and data-labels (the region labels drawn, "r.X.Z" separated by spaces).

#include "render/MapMarkers.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

// The folder Debian's libjs-leaflet installs Leaflet into.
inline constexpr const char* debianLeafletFolder = "/usr/share/javascript/leaflet";

struct WebMapDescription {
    std::string world;
    std::string dimension;
    std::string rendered; // when the map was drawn, e.g. "2026-12-18 09:30 UTC"
    int lowestLevel = 0;
    bool empty = true; // no tile at all; the bounds below mean nothing then
    glm::ivec2 lowestRegion{0, 0};
    glm::ivec2 highestRegion{0, 0};
    MapMarkers markers{}; // of the dimension shown
};

// Empty when Leaflet is found in `leafletFolder`; otherwise why the page cannot be made.
std::string findLeaflet(const std::string& leafletFolder);

// Writes index.html, map.js and map.json and copies Leaflet; false with the reason in
// `problem` when a file could not be written.
bool writeWebPage(const std::string& folder, const WebMapDescription& description, const std::string& leafletFolder,
                  std::string& problem);

// The text of map.json.
std::string describeMap(const WebMapDescription& description);
// The text of map.js: `mapJson` (describeMap's text) assigned to window.cartoluxMap, safe
// to load as a script or to paste into one.
std::string mapScript(const std::string& mapJson);
