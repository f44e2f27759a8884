#pragma once
// The block states the demo terrain uses, with the names and properties the game writes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo {

enum Block : std::uint16_t {
    Air, CaveAir, Stone, Deepslate, Bedrock, Tuff, Andesite, Granite, Diorite, Gravel, Dirt, GrassBlock, Sand,
    Sandstone, Clay, Water, Lava, CoalOre, IronOre, CopperOre, DeepslateIronOre, DeepslateDiamondOre, OakLog,
    OakLeaves, BirchLog, BirchLeaves, SpruceLog, SpruceLeaves, SnowBlock, SnowLayer, PowderSnow, Ice, ShortGrass,
    Dandelion, Poppy, Torch, GlowLichen, BlockCount
};

struct BlockState {
    std::string name;
    std::vector<std::pair<std::string, std::string>> properties;
};

const BlockState& blockState(Block block);
bool isAirLike(Block block);
bool isFluid(Block block);
bool isLeaves(Block block);
// Blocks that stop movement: everything except air, fluids, plants, torches and snow layers.
bool isSolid(Block block);

} // namespace demo
