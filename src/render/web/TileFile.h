#pragma once
// One tile of a web map on disk. A tile is written under a temporary name beside its place
// and renamed over it when complete, so a reader (or a later run after a crash) sees
// either the old tile or the new one, never half of one. A tile with no drawn pixel is not
// kept: writing it removes the file instead.

#include "render/RGBA.h"
#include "render/RenderSettings.h"
#include "render/web/AtomicFile.h"
#include "render/web/TileAddress.h"

#include <string>
#include <vector>


enum class TileOutcome { Drawn, Empty, Failed };

// Writes the 512 x 512 `pixels` (row-major) to `path`, or removes the file when every
// pixel is transparent. Failures are logged.
TileOutcome storeTile(const RenderSettings& settings, const std::string& path, const std::vector<RGBA>& pixels);

// Removes the tile at `path` if there is one; false (logged) when it stays.
bool removeTile(const std::string& path);

// The tile's 512 x 512 pixels; empty when there is no tile. A file that cannot be read is
// logged and counts as no tile.
std::vector<RGBA> loadTile(const std::string& path);
