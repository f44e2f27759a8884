#pragma once
// Since the 26.x versions a Java world keeps its generation settings, the seed among them,
// outside level.dat, in
//   dimensions/minecraft/overworld/data/minecraft/world_gen_settings.dat
// a gzip NBT document: root { DataVersion, data { seed: long, ... } }. The seed is also
// taken from the root itself or from a "WorldGenSettings" compound, as older layouts of
// the same settings hold it.

#include <cstdint>
#include <optional>
#include <string>

namespace anvil {

std::string worldGenSettingsPath(const std::string& worldFolder);

// The seed, or nothing when the file is missing, damaged or holds no long "seed".
std::optional<std::int64_t> readWorldGenSeed(const std::string& worldFolder);

} // namespace anvil
