#pragma once
// Finding the worlds of an installation and telling which edition a folder holds.
// Java saves live in <javaRoot>/saves, Bedrock worlds in <bedrockRoot>/minecraftWorlds;
// every sub-folder there counts as a world. A folder is recognised as
//   Java:    a world folder with "region" (or the newer dimensions/minecraft/<name>/region),
//            or a region folder holding ".mca" files;
//   Bedrock: a world folder with "db", or a "db" folder holding ".ldb" files.
// Missing folders are never an error; other file-system failures raise
// std::filesystem::filesystem_error.

#include "world/WorldKind.h"

#include <string>
#include <vector>

namespace Minecraft {

// Full paths of the directories directly inside folder, in listing order.
std::vector<std::string> listSubfolders(const std::string& folder);

// Every Java save first, then every Bedrock world.
std::vector<std::string> findWorlds();

WorldKind classifyFolder(const std::string& folder);

} // namespace Minecraft
