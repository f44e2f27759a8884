#pragma once
// The demo world's level.dat: a gzip-compressed, big-endian NBT document with the tags
// the game writes since 26.1 (spawn as a "spawn" compound, no world generation settings).

#include <array>
#include <cstdint>
#include <string>

namespace demo {

bool writeLevelDat(const std::string& path, std::uint64_t seed, std::array<int, 3> spawn);

} // namespace demo
