#pragma once
// A map view of `width` x `height` pixels showing block `centre` at `scale` pixels per
// block, free to zoom out to a world two million blocks wide.

#include "app/control/MapViewport.h"

inline MapViewport viewportAt(double width, double height, BlockPoint centre, double scale) {
    MapViewport view;
    view.resize(width, height);
    view.fit({-1000000, -1000000, 1000000, 1000000}, -12);
    view.setView(centre, scale);
    return view;
}
