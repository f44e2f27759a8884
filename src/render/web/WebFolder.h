#pragma once
// The folder of a web map holds only what this program writes there: the page
// (index.html, map.js), the map description (map.json), the state (WebState.h), Leaflet
// (leaflet/) and the tiles (tiles/), plus the temporary ".part" files of a run that was
// stopped. Anything else belongs to the user: such a folder is refused, and nothing in it
// is ever removed.

#include "render/web/TileAddress.h"

#include <functional>
#include <string>

// Empty when `folder` is missing, empty or holds only the files of a web map; otherwise
// why it is refused.
std::string refuseForeignWebFolder(const std::string& folder);

// Removes from <folder>/tiles every tile that `keep` rejects, every temporary tile and
// then the folders left empty. Files with other names are left alone.
void sweepTiles(const std::string& folder, const std::function<bool(TileAddress)>& keep);
