/*
 * Turns a seed and a list of islands into chunks filled with blocks. The constructor plans the
 * cave paths once; after that the methods are const and work from the seed, coordinates and those
 * plans, so a chunk comes out the same in whatever order chunks are generated. Ground height and
 * forest density come from column(), which filling, carving, planting and the spawn height share,
 * so neighbouring chunks agree without seeing each other's blocks.
 */
#include "Terrain.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// fillColumn raises this by 0 to 3 blocks per column, and rockLine by 0 to 4, for ragged edges;
// generate() picks biomes by the plain values.
constexpr int snowLine = 118;
constexpr int rockLine = 100;
constexpr int treeCell = 5;
constexpr double farIsland = 3.0;

// Rounds down for negative values too, where plain division rounds towards zero: -3 / 5 is 0, but
// floorDiv(-3, 5) is -(7 / 5) = -1. The divisor must be positive.
int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

} // namespace

// planCave reads the seed and, through column(), all the islands, so both members must be set
// before it runs.
Terrain::Terrain(std::uint64_t seed, std::vector<Island> islandList) : seed(seed), islands(std::move(islandList)) {
    for (const auto& island : islands) planCave(island);
}

bool Terrain::hasChunk(int chunkX, int chunkZ) const {
    for (const auto& island : islands) {
        double dx = chunkX - island.centerX, dz = chunkZ - island.centerZ;
        // The scan in chunks() reaches radius + 3; a larger noise factor here needs a wider margin
        // there, or edge chunks are missed.
        double edge = island.radius + 2.0 * valueNoise(seed + 11, chunkX / 5.0, chunkZ / 5.0);
        if (dx * dx + dz * dz <= edge * edge) return true;
    }
    return false;
}

// Each island's own square is scanned, so the cost follows the islands' area, not the
// span of sea between them; positions of overlapping islands are kept once.
std::vector<ChunkPosition> Terrain::chunks() const {
    std::vector<ChunkPosition> positions;
    for (const auto& island : islands) {
        int r = island.radius + 3;
        for (int z = island.centerZ - r; z <= island.centerZ + r; ++z)
            for (int x = island.centerX - r; x <= island.centerX + r; ++x)
                if (hasChunk(x, z)) positions.push_back({x, z});
    }
    // writeRegions in main.cpp relies on this order to finish one row of regions at a time.
    // std::unique removes only adjacent equals, so the sort must come first.
    auto byRow = [](const ChunkPosition& a, const ChunkPosition& b) { return a.z != b.z ? a.z < b.z : a.x < b.x; };
    auto same = [](const ChunkPosition& a, const ChunkPosition& b) { return a.z == b.z && a.x == b.x; };
    std::sort(positions.begin(), positions.end(), byRow);
    positions.erase(std::unique(positions.begin(), positions.end(), same), positions.end());
    return positions;
}

Terrain::Column Terrain::column(int x, int z) const {
    // -1 is open sea, kept where no island is near. Taking the maximum merges overlapping islands
    // instead of adding up their heights.
    double island = -1;
    double mountain = 0;
    for (const auto& each : islands) {
        double radius = each.radius * 16.0;
        double dx = x - (each.centerX * 16.0 + 8), dz = z - (each.centerZ * 16.0 + 8);
        // Beyond farIsland radii an island's shore term is below the clamp and its massif
        // under 1e-30 blocks high: it cannot change this column.
        if (std::abs(dx) > farIsland * radius || std::abs(dz) > farIsland * radius) continue;
        // Distance in island radii. The shore term is 1 in the middle, -0.25 at one radius and
        // meets the clamp near 1.17; without hills or massif that gives heights of 74, 42 and 22,
        // against a sea level of 62.
        double t = std::sqrt(dx * dx + dz * dz) / radius;
        island = std::max(island, 1 - t * t * t * 1.25);
        // One snow-capped massif north-east of each island's middle.
        double mx = dx - 0.3 * radius, mz = dz + 0.25 * radius;
        double peak = std::exp(-(mx * mx + mz * mz) / (2 * 0.2 * radius * 0.2 * radius));
        mountain = std::max(mountain, peak);
    }
    island = std::clamp(island, -1.0, 1.0);
    double hills = fractalNoise(seed + 1, x / 96.0, z / 96.0, 4) * 12;
    double ridges = 0.75 + 0.5 * fractalNoise(seed + 2, x / 40.0, z / 40.0, 3);
    // With the noise terms at zero, a summit reaches about 48 + 24 + 95 * 0.75 = 143, well above
    // snowLine.
    int height = static_cast<int>(std::lround(48 + 26 * island + hills + mountain * 95 * ridges));
    double forest = fractalNoise(seed + 3, x / 70.0, z / 70.0, 2);
    // The lower bound keeps the surface layers, which reach down to top - 4, above y = 0 and clear
    // of the bedrock.
    return {std::clamp(height, 8, 250), forest, island};
}

// Over the sea this is the water's surface, so a spawn point one block higher is above water.
int Terrain::surfaceHeight(int x, int z) const { return std::max(column(x, z).height, seaLevel); }

void Terrain::fillColumn(GeneratedChunk& chunk, int lx, int lz, const Column& c) const {
    int wx = chunk.x * 16 + lx, wz = chunk.z * 16 + lz;
    // One hash serves the whole column; choices that can meet in one column take different shifts
    // or remainders of it.
    std::uint64_t h = hashPoint(seed + 4, wx, wz);
    chunk.set(lx, worldBottom, lz, Bedrock);
    for (int y = worldBottom + 1; y <= c.height; ++y) {
        // Above the full layer at y = -64, the layers -63 to -61 are bedrock where the low two
        // hash bits are zero, about one block in four.
        bool bedrockNoise = y < worldBottom + 4 && (hashPoint(seed + 5, wx, y, wz) & 3) == 0;
        chunk.set(lx, y, lz, bedrockNoise ? Bedrock : (y < 0 ? Deepslate : Stone));
    }
    int top = c.height;
    // Ground from 60 to 64 is beach, and 65 too where the hash is odd.
    bool beach = top >= seaLevel - 2 && top <= seaLevel + 2 + static_cast<int>(h % 2);
    if (top < seaLevel - 2) {
        Block floor = top >= seaLevel - 8 ? Sand : ((h >> 8) % 5 == 0 ? Clay : Gravel);
        for (int y = top - 2; y <= top; ++y) chunk.set(lx, y, lz, floor);
        for (int y = top + 1; y <= seaLevel; ++y) chunk.set(lx, y, lz, Water);
    } else if (beach) {
        for (int y = top - 4; y <= top - 3; ++y) chunk.set(lx, y, lz, Sandstone);
        for (int y = top - 2; y <= top; ++y) chunk.set(lx, y, lz, Sand);
        for (int y = top + 1; y <= seaLevel; ++y) chunk.set(lx, y, lz, Water);
    } else if (top >= snowLine + static_cast<int>(h % 4)) {
        chunk.set(lx, top, lz, SnowBlock);
        chunk.set(lx, top - 1, lz, (h >> 12) % 3 == 0 ? PowderSnow : SnowBlock);
        chunk.set(lx, top + 1, lz, SnowLayer);
    } else if (top >= rockLine + static_cast<int>(h % 5)) {
        chunk.set(lx, top, lz, (h >> 16) % 4 == 0 ? Gravel : ((h >> 20) % 3 == 0 ? Andesite : Stone));
        // From y = 110 about half the rock columns get a thin layer, so snow fades in below the
        // snow line.
        if (top >= snowLine - 8 && (h >> 24) % 2 == 0) chunk.set(lx, top + 1, lz, SnowLayer);
    } else {
        for (int y = top - 3; y < top; ++y) chunk.set(lx, y, lz, Dirt);
        chunk.set(lx, top, lz, GrassBlock);
        // Of the 64 values, 0 to 9 give grass, 10 and 11 a flower, and the other 52 leave the
        // ground bare.
        std::uint64_t plant = (h >> 28) % 64;
        if (plant < 10) chunk.set(lx, top + 1, lz, ShortGrass);
        else if (plant == 10) chunk.set(lx, top + 1, lz, Dandelion);
        else if (plant == 11) chunk.set(lx, top + 1, lz, Poppy);
    }
}

// Patches of other rock and ore veins, a few per section, kept inside their section.
void Terrain::addRockBlobs(GeneratedChunk& chunk) const {
    for (int section = 0; section < sectionCount; ++section) {
        int baseY = worldBottom + section * 16;
        std::uint64_t h = hashPoint(seed + 6, chunk.x, section, chunk.z);
        int blobs = 3 + static_cast<int>(h % 4);
        for (int i = 0; i < blobs; ++i) {
            std::uint64_t b = hashPoint(seed + 7 + i, chunk.x, section, chunk.z);
            int cx = static_cast<int>(b % 16), cy = static_cast<int>((b >> 4) % 16), cz = static_cast<int>((b >> 8) % 16);
            int kind = static_cast<int>((b >> 12) % 10);
            Block block;
            double radius = 1.2 + unitValue(mixBits(b)) * 2.2;
            // Sections start at multiples of 16, so a blob clipped to one lies entirely on one
            // side of y = 0 and its centre can decide for all its blocks.
            bool deep = baseY + cy < 0;
            switch (kind) {
            case 0: block = deep ? Tuff : Andesite; break;
            case 1: block = Granite; break;
            case 2: block = Diorite; break;
            case 3: block = Gravel; break;
            case 4: block = deep ? Tuff : Dirt; break;
            // Ores replace the random radius. Their 1.3, 1.2 and 1.1 are all below the square root
            // of 2, so a vein is the centre and its six face neighbours, 7 blocks at most.
            case 5: case 6: block = deep ? DeepslateIronOre : CoalOre; radius = 1.3; break;
            case 7: block = deep ? DeepslateIronOre : IronOre; radius = 1.2; break;
            case 8: block = baseY + cy < -30 ? DeepslateDiamondOre : CopperOre; radius = 1.1; break;
            default: block = deep ? Tuff : Andesite; break;
            }
            int r = static_cast<int>(std::ceil(radius));
            // The clipping keeps the direct index into blocks valid, since it bypasses the range
            // check in set().
            for (int y = std::max(0, cy - r); y <= std::min(15, cy + r); ++y)
                for (int z = std::max(0, cz - r); z <= std::min(15, cz + r); ++z)
                    for (int x = std::max(0, cx - r); x <= std::min(15, cx + r); ++x) {
                        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz);
                        if (d > radius * radius) continue;
                        Block& target = chunk.blocks[GeneratedChunk::index(x, baseY + y, z)];
                        // Only plain rock gives way, so soil, water, bedrock and earlier blobs
                        // stay.
                        if (target == Stone || target == Deepslate) target = block;
                    }
        }
    }
}

// Walks a path that starts a quarter radius from the island's middle and stores spheres along it
// for carveCaves. An island of radius 12 gets 60 + 144 = 204 points.
void Terrain::planCave(const Island& island) {
    std::uint64_t h = hashPoint(seed + 8, island.centerX, island.centerZ);
    double angle = unitValue(h) * 6.2832;
    double x = island.centerX * 16.0 + 8 + std::cos(angle) * island.radius * 4.0;
    double z = island.centerZ * 16.0 + 8 + std::sin(angle) * island.radius * 4.0;
    double y = column(static_cast<int>(x), static_cast<int>(z)).height + 2;
    double heading = angle + 2.0;
    for (int step = 0; step < 60 + island.radius * 12; ++step) {
        double turn = valueNoise(seed + 9, step / 9.0, island.centerX * 3.1 + island.centerZ);
        heading += turn * 0.35;
        // The first 40 steps sink 1.1 blocks each, 44 in all; later ones move at most 0.8 towards
        // a depth that wavers around y = 24.
        double targetY = step < 40 ? y - 1.1 : 24 + 14 * valueNoise(seed + 10, step / 15.0, island.centerZ);
        // A step covers less than 2 blocks even while sinking, under the base radius of 2.2, so
        // consecutive spheres overlap into one tunnel.
        x += std::cos(heading) * 1.6;
        z += std::sin(heading) * 1.6;
        y = step < 40 ? targetY : y + std::clamp(targetY - y, -0.8, 0.8);
        double radius = 2.2 + 1.3 * (valueNoise(seed + 12, step / 6.0, 0.5) + 1);
        cave.push_back({x, y, z, radius});
    }
}

// Carves whatever part of the planned paths crosses this chunk. The points are in world blocks, so
// both sides of a chunk border cut the same sphere and the tunnel runs on. Lichen waits until all
// points are carved and the floors are final.
void Terrain::carveCaves(GeneratedChunk& chunk) const {
    int x0 = chunk.x * 16, z0 = chunk.z * 16;
    for (const auto& point : cave) {
        int r = static_cast<int>(std::ceil(point.radius));
        if (point.x + r < x0 || point.x - r >= x0 + 16 || point.z + r < z0 || point.z - r >= z0 + 16) continue;
        for (int lz = 0; lz < 16; ++lz)
            for (int lx = 0; lx < 16; ++lx) {
                double dx = x0 + lx - point.x, dz = z0 + lz - point.z;
                if (dx * dx + dz * dz > point.radius * point.radius) continue;
                // Where the ground is at 63 or lower, nothing above y = 56 is carved; elsewhere
                // 400 lies beyond the world's top and sets no limit.
                int topSafe = column(x0 + lx, z0 + lz).height <= seaLevel + 1 ? seaLevel - 6 : 400;
                for (int y = static_cast<int>(point.y - r); y <= static_cast<int>(point.y + r); ++y) {
                    // Flattens the sphere: a radius of 3.5 reaches only 2.5 blocks up and down.
                    double dy = (y - point.y) * 1.4;
                    // at() has no range check, so low y values must be skipped before it is
                    // called.
                    if (y <= worldBottom + 4 || y > topSafe || dx * dx + dy * dy + dz * dz > point.radius * point.radius)
                        continue;
                    Block current = chunk.at(lx, y, lz);
                    if (!isFluid(current) && current != Bedrock) chunk.set(lx, y, lz, y < 12 ? Lava : CaveAir);
                }
            }
    }
    // Glow lichen on the cave floor, so the cave shows in cave renderings at a glance.
    for (int lz = 0; lz < 16; ++lz)
        for (int lx = 0; lx < 16; ++lx)
            for (int y = worldBottom + 2; y < 200; ++y)
                if (chunk.at(lx, y, lz) == CaveAir && isSolid(chunk.at(lx, y - 1, lz)) &&
                    hashPoint(seed + 13, x0 + lx, y, z0 + lz) % 9 == 0)
                    chunk.set(lx, y, lz, GlowLichen);
}

// Each cell of 5 by 5 blocks holds at most one tree, decided by the cell's hash. Cells reaching 3
// blocks beyond the chunk are visited too, because crowns spread 2 blocks: both chunks work out
// the same tree and place() keeps only the blocks inside its own.
void Terrain::plantTrees(GeneratedChunk& chunk) const {
    int x0 = chunk.x * 16, z0 = chunk.z * 16;
    for (int cellZ = floorDiv(z0 - 3, treeCell); cellZ <= floorDiv(z0 + 18, treeCell); ++cellZ)
        for (int cellX = floorDiv(x0 - 3, treeCell); cellX <= floorDiv(x0 + 18, treeCell); ++cellX) {
            std::uint64_t h = hashPoint(seed + 14, cellX, cellZ);
            int tx = cellX * treeCell + static_cast<int>(h % treeCell);
            int tz = cellZ * treeCell + static_cast<int>((h >> 8) % treeCell);
            Column c = column(tx, tz);
            // Trees need ground from 65 to 99; the next test leaves three cells in ten empty.
            if (c.forest < 0.0 || c.height >= rockLine || c.height <= seaLevel + 2) continue;
            if ((h >> 16) % 10 < 3) continue;
            bool spruce = c.height >= 86;
            bool birch = !spruce && (h >> 24) % 3 == 0;
            // Spruce trunks are 6 to 9 blocks high and oaks 4 to 6; birch counts as 1 here, giving
            // 5 to 7.
            int trunk = spruce ? 6 + static_cast<int>((h >> 28) % 4) : 4 + static_cast<int>((h >> 28) % 3) + birch;
            Block log = spruce ? SpruceLog : (birch ? BirchLog : OakLog);
            Block leaves = spruce ? SpruceLeaves : (birch ? BirchLeaves : OakLeaves);
            int base = c.height + 1;
            int top = base + trunk - 1;
            // Leaves pass false and fill only air and small plants, so a crown does not eat into a
            // slope; trunks pass true and replace what is there.
            auto place = [&](int x, int y, int z, Block block, bool replaceSolid) {
                int lx = x - x0, lz = z - z0;
                if (lx < 0 || lx > 15 || lz < 0 || lz > 15) return;
                Block current = chunk.at(lx, y, lz);
                if (replaceSolid || isAirLike(current) || current == ShortGrass || current == SnowLayer ||
                    current == Dandelion || current == Poppy)
                    chunk.set(lx, y, lz, block);
            };
            for (int y = top - (spruce ? trunk - 2 : 2); y <= top + 1; ++y) {
                int fromTop = top + 1 - y;
                // From the tip down the radii run 0, 1, 1, 1, 2, 1, 2, which gives a stepped cone.
                int spruceRadius = fromTop == 0 ? 0 : (fromTop <= 2 || fromTop % 2 == 1 ? 1 : 2);
                int radius = spruce ? spruceRadius : (y >= top ? 1 : 2);
                for (int dz = -radius; dz <= radius; ++dz)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        // Without radius > 0 the single tip block would count as a corner and
                        // could be dropped.
                        bool corner = std::abs(dx) == radius && std::abs(dz) == radius && radius > 0;
                        if (corner && (hashPoint(seed + 15, tx + dx, y, tz + dz) & 1)) continue;
                        place(tx + dx, y, tz + dz, leaves, false);
                    }
            }
            // Drawn after the crown, so the logs replace the leaves in the middle.
            for (int y = base; y <= top; ++y) place(tx, y, tz, log, true);
            place(tx, c.height, tz, Dirt, true);
        }
}

GeneratedChunk Terrain::generate(int chunkX, int chunkZ) const {
    GeneratedChunk chunk;
    chunk.x = chunkX;
    chunk.z = chunkZ;
    Column middle{};
    for (int lz = 0; lz < 16; ++lz)
        for (int lx = 0; lx < 16; ++lx) {
            Column c = column(chunkX * 16 + lx, chunkZ * 16 + lz);
            // This one column stands for the whole chunk when the biome is chosen.
            if (lx == 8 && lz == 8) middle = c;
            fillColumn(chunk, lx, lz, c);
        }
    // Rock replaces the stone that fillColumn laid. Trees come last, since leaves look for free
    // blocks and later carving would cut into trunks.
    addRockBlobs(chunk);
    carveCaves(chunk);
    plantTrees(chunk);
    // Forest density is tested last, so it counts only for ground from 65 to 99, the range where
    // plantTrees grows trees.
    if (middle.height < seaLevel - 2) chunk.biome = "minecraft:ocean";
    else if (middle.height <= seaLevel + 2) chunk.biome = "minecraft:beach";
    else if (middle.height >= snowLine) chunk.biome = "minecraft:snowy_slopes";
    else if (middle.height >= rockLine) chunk.biome = "minecraft:stony_peaks";
    else if (middle.forest >= 0.0) chunk.biome = "minecraft:forest";
    else chunk.biome = "minecraft:plains";
    return chunk;
}

} // namespace demo
