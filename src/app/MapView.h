#pragma once
// The state of the "Map" tab: the web map of the selected world and dimension, drawn in
// the background into the user's cache folder by a render queue of its own (so the user's
// Render and its progress window are untouched), its tiles as textures, the view, the
// spawn and players of the world shown, read whenever the map is drawn (so they follow a
// redraw), and the switches of what is drawn over the map (MapLayers.h).

#include "app/MapTextures.h"
#include "app/control/MapCache.h"
#include "app/control/MapViewport.h"
#include "app/control/MarkerReader.h"
#include "app/control/RenderQueue.h"
#include "app/control/TileLoader.h"

#include <cstdint>
#include <string>

struct MapView {
    MapView();
    // Stops a background render still running; call before the GL context goes.
    void shutdown();

    RenderQueue queue;
    TileLoader loader;
    MapTextures textures;
    MapViewport viewport;
    MarkerReader markerReader;
    MapMarkers markers;

    std::string folder;        // the cache folder shown; empty until the tab is first drawn
    MapDescription description;
    bool fitted = false;       // the view was fitted to the description's bounds
    bool renderWanted = false; // start a render of `folder` this frame
    bool wasVisible = false;
    bool showMarkers = true;
    bool showGrid = false;
    std::string problem;       // one line for the status, e.g. an unwritable cache folder
    // A cached tile that cannot be read makes the next render draw the whole map anew (its
    // state says the tile is up to date), once per folder shown.
    bool drawAnew = false;
    bool drawnAnewForDamage = false;
    double lastDescriptionCheck = 0;
    std::uint64_t frame = 0;

    // The slowest frame of the current second while dragging, for the log.
    double slowestDragFrame = 0;
    double dragSecondStart = 0;
};

// Asks for a render of the map shown (the user pressed Render, or the tab opened).
inline void requestMapRender(MapView& map) { map.renderWanted = true; }
