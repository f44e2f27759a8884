/*
 * Gives each Block the name and properties it is saved under and sorts blocks into kinds.
 * encodeChunk builds its palettes from blockState and its height maps and light from the
 * predicates, so a change here alters the chunks written.
 */
#include "Blocks.h"

#include <array>

namespace demo {

namespace {
// Rows follow the order of the enum: Water, enumerator 15, reads row 15. Two swapped rows would
// still compile and save wrong names, and a missing row would leave an empty name at the end.
const std::array<BlockState, BlockCount> states = {{
    {"minecraft:air", {}},
    {"minecraft:cave_air", {}},
    {"minecraft:stone", {}},
    {"minecraft:deepslate", {{"axis", "y"}}},
    {"minecraft:bedrock", {}},
    {"minecraft:tuff", {}},
    {"minecraft:andesite", {}},
    {"minecraft:granite", {}},
    {"minecraft:diorite", {}},
    {"minecraft:gravel", {}},
    {"minecraft:dirt", {}},
    {"minecraft:grass_block", {{"snowy", "false"}}},
    {"minecraft:sand", {}},
    {"minecraft:sandstone", {}},
    {"minecraft:clay", {}},
    {"minecraft:water", {{"level", "0"}}},
    {"minecraft:lava", {{"level", "0"}}},
    {"minecraft:coal_ore", {}},
    {"minecraft:iron_ore", {}},
    {"minecraft:copper_ore", {}},
    {"minecraft:deepslate_iron_ore", {}},
    {"minecraft:deepslate_diamond_ore", {}},
    {"minecraft:oak_log", {{"axis", "y"}}},
    {"minecraft:oak_leaves", {{"distance", "1"}, {"persistent", "false"}, {"waterlogged", "false"}}},
    {"minecraft:birch_log", {{"axis", "y"}}},
    {"minecraft:birch_leaves", {{"distance", "1"}, {"persistent", "false"}, {"waterlogged", "false"}}},
    {"minecraft:spruce_log", {{"axis", "y"}}},
    {"minecraft:spruce_leaves", {{"distance", "1"}, {"persistent", "false"}, {"waterlogged", "false"}}},
    {"minecraft:snow_block", {}},
    {"minecraft:snow", {{"layers", "1"}}},
    {"minecraft:powder_snow", {}},
    {"minecraft:ice", {}},
    {"minecraft:short_grass", {}},
    {"minecraft:dandelion", {}},
    {"minecraft:poppy", {}},
    {"minecraft:torch", {}},
    {"minecraft:glow_lichen", {{"down", "true"}, {"waterlogged", "false"}}},
}};
} // namespace

// The block has to be below BlockCount, which is a count and has no row.
const BlockState& blockState(Block block) { return states[block]; }

bool isAirLike(Block block) { return block == Air || block == CaveAir; }

bool isFluid(Block block) { return block == Water || block == Lava; }

// Leaves also count as solid in isSolid, so a height map without leaves has to exclude them by
// this test.
bool isLeaves(Block block) { return block == OakLeaves || block == BirchLeaves || block == SpruceLeaves; }

bool isSolid(Block block) {
    switch (block) {
    case Air: case CaveAir: case Water: case Lava: case ShortGrass: case Dandelion: case Poppy: case Torch:
    case SnowLayer: case GlowLichen: return false;
    // A new enumerator is solid until it is listed above.
    default: return true;
    }
}

} // namespace demo
