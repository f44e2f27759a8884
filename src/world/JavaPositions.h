#pragma once
// The spawn and players of a Java world, read without writing anything:
//   spawn    level.dat Data: SpawnX/SpawnY/SpawnZ in the overworld, or since 26.x the
//            compound "spawn" { pos: int[3], dimension: "minecraft:overworld" }
//   players  playerdata/<uuid>.dat: Pos (3 doubles), Dimension (an id: 0, -1, 1 before
//            1.16, a name like "minecraft:the_nether" after); and the single player a
//            world without a server keeps in level.dat's Data/Player (UUID as int[4], or
//            UUIDMost/UUIDLeast before 1.16), listed once when playerdata holds it too
//   names    usercache.json in the folder above the world (a server's folder), else
//            the uuid, else "Player"
// A player file that is damaged, or whose position or dimension is unusable, is skipped
// with one warning in the log. Never throws.

#include "world/WorldPositions.h"

#include <string>

namespace Minecraft {

WorldPositions readJavaPositions(const std::string& world);

} // namespace Minecraft
