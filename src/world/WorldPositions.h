#pragma once
// Where things are in a world: its spawn and the last saved positions of its players,
// in block coordinates (x east, y up, z south) of a dimension given by its render id
// (Java 0, -1, 1 and those of Dimensions.h; Bedrock 0, 1, 2).
//
// Positions come from user files: one that is not finite or lies outside the coordinate
// range (|x|, |y|, |z| up to maxCoordinate, beyond the world border of 30 million blocks)
// is never kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Minecraft {

inline constexpr double maxCoordinate = 30'000'000;

struct BlockPosition {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct SpawnPoint {
    std::int32_t dimension = 0;
    BlockPosition position;
};

struct PlayerPosition {
    std::string name; // from the server's user cache, else the uuid, else a description
    std::string uuid; // empty when the file holds none
    std::int32_t dimension = 0;
    BlockPosition position;
};

struct WorldPositions {
    std::optional<SpawnPoint> spawn;
    std::vector<PlayerPosition> players;
};

// The positions of the world folder (JavaPositions.h, BedrockPositions.h); none for a
// bare region or "db" folder. Never throws.
WorldPositions readWorldPositions(const std::string& world);

// Whether x, y and z are finite and within maxCoordinate.
bool isInRange(const BlockPosition& position);

} // namespace Minecraft
