#pragma once
// Which worker renders a folder, and the folder that worker is given:
//   a world folder with "region" (or the newer dimensions/minecraft/<name>/region layout):
//       the Java worker on the region folder of the chosen dimension;
//   a world folder with "db": the Bedrock worker on that "db" folder;
//   a world folder with DIM<n> folders only (a server's world_nether): the Java worker on
//       the region folder of the chosen dimension;
//   otherwise by classifyFolder: a Java region folder or a "db" folder as it is;
//   nothing recognisable: no worker.

#include "world/WorldKind.h"

#include <string>

namespace Minecraft {

struct RenderTarget {
    WorldKind kind = NoWorld;
    std::string path;
};

RenderTarget chooseRenderTarget(const std::string& input, int dimension);

} // namespace Minecraft
