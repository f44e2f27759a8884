/*
 * Checks the passes that turn a block column into one pixel. They share a RenderPassData with
 * palette, chunk, cursor position, the colour so far and an optional OverCache, and change colour
 * and cursor in place. composePipeline joins named passes from a registry, and renderColumn or
 * renderColumns runs the result for one column or a whole chunk. Order counts: a pass starts from
 * the cursor left by the one before, and a cursor below 0 ends the chain. Fused chains, block runs
 * and the cache are compared with plain step-by-step results.
 */
#include "render/RenderPasses.h"

#include "render/ColorMath.h"
#include "render/RenderSetup.h"
#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Palette indices of the test chunks and their colours.
enum Block : std::uint16_t { Air, Stone, Water, Glass, Dirt, Lamp, Ice, Leaves };
// Indexed by Block, so the order must match the enum. Alpha decides how a walk treats a block: 255
// ends a blend or forms a cave floor, anything less lets the walk go on.
const std::vector<RGBA> palette = {
    {0, 0, 0, 0},          // air
    {125, 125, 125, 255},  // stone
    {63, 118, 228, 179},   // water
    {200, 220, 230, 64},   // glass
    {200, 100, 50, 255},   // dirt
    {250, 230, 100, 255},  // lamp
    {145, 183, 253, 159},  // ice
    {60, 140, 40, 200},    // leaves
};
const RGBA none{};
const glm::vec3 down(0.0f, -1.0f, 0.0f);

// Builds a chunk column by column: every column holds the blocks given from the bottom
// up, starting at `bottom`; the height map is set to just above the highest non-air block.
class ColumnChunk {
public:
    // Both section indices are included. Section n holds the heights 16n to 16n + 15, so -4 to 19
    // spans -64 to 319.
    ColumnChunk(int lowestSection, int highestSection) : lowest(lowestSection), highest(highestSection) {}

    // May be called again for the same column: earlier cells stay unless overwritten, while the
    // height is replaced. Blocks outside the chunk's sections still raise the height map, though
    // build leaves them out.
    ColumnChunk& column(int x, int z, int bottom, const std::vector<Block>& blocks) {
        for (std::size_t i = 0; i < blocks.size(); ++i) cells[{x, bottom + static_cast<int>(i), z}].setBlock(blocks[i]);
        // Starts above the whole list and steps down over air at its top: {Stone, Dirt, Air} from
        // 0 gives 3, then 2. An empty or all-air list ends at bottom.
        int top = bottom + static_cast<int>(blocks.size());
        while (top > bottom && blocks[static_cast<std::size_t>(top - bottom - 1)] == Air) --top;
        heights[static_cast<std::size_t>(z * 16 + x)] = top;
        return *this;
    }
    // Sets a height that need not fit the blocks. Call it after column, which writes the same
    // entry.
    ColumnChunk& height(int x, int z, int value) {
        heights[static_cast<std::size_t>(z * 16 + x)] = value;
        return *this;
    }
    // Leaves the section of this index out of the chunk.
    ColumnChunk& without(int section) {
        // The height map keeps counting the blocks of this section; only build drops them.
        missing.push_back(section);
        return *this;
    }
    ColumnChunk& light(int x, int y, int z, int level) {
        // Creates the cell if there is none yet, so a spot without a block can carry light.
        cells[{x, y, z}].setBlockLight(static_cast<std::uint8_t>(level));
        return *this;
    }

    // Leaves the builder unchanged. The height map covers all 256 columns, and a column that was
    // never filled has height 0, which puts the cursor at -1.
    Chunk build() const {
        Chunk chunk;
        for (int index = lowest; index <= highest; ++index) {
            if (std::find(missing.begin(), missing.end(), index) != missing.end()) continue;
            ChunkSection section;
            section.y = static_cast<std::int8_t>(index);
            section.cells.resize(ChunkSection::cellCount);
            for (const auto& [position, cell] : cells) {
                auto [x, y, z] = position;
                // The shift floors and the mask gives the place within the section, for negative
                // heights too: y = -17 belongs to section -2 at local height 15.
                if ((y >> 4) == index) section.cells[section.cellIndex(x, y & 15, z)] = cell;
            }
            chunk.addSection(std::move(section));
        }
        chunk.setHeightMap(heights);
        return chunk;
    }

private:
    int lowest, highest;
    std::vector<int> missing;
    std::map<std::tuple<int, int, int>, BlockCell> cells;
    std::vector<std::int32_t> heights = std::vector<std::int32_t>(256, 0);
};

struct PassRun {
    RGBA color;
    float y;
};

// Runs one registered pass on a cursor placed by hand.
PassRun runPass(const std::string& name, const Chunk& chunk, float y, RGBA color, int heightline = -1,
                int slice = noSlice) {
    // The column is fixed at (3, 4), where the tests put their blocks. No cache is passed, and the
    // result is read from data afterwards because the pass changes it in place.
    PassRegistry registry = makePassRegistry(heightline, slice);
    RenderPassData data{palette, chunk, down, glm::vec3(3.0f, y, 4.0f), color};
    registry.at(name)(data);
    return {data.color, data.position.y};
}

RGBA renderWith(const std::vector<std::string>& passes, const Chunk& chunk, int heightline = -1,
                int slice = noSlice) {
    // No starting height is passed here, unlike in runPass, so the chains begin with "default" to
    // put the cursor on the surface.
    return renderColumn(composePipeline(makePassRegistry(heightline, slice), passes), chunk, palette, 3, 4);
}

// Built on first use and then shared by several tests, which only read it. The 127 blocks from -64
// end at 62, so the height is 63 and "default" puts the cursor on 62.
const Chunk& overworldStone() {
    // Sections -4..19 (heights -64..319); stone up to 62 in column (3, 4).
    static const Chunk chunk = ColumnChunk(-4, 19).column(3, 4, -64, std::vector<Block>(127, Stone)).build();
    return chunk;
}

} // namespace

TEST(RenderPasses, DefaultShowsTheTopBlock) {
    Chunk chunk = ColumnChunk(0, 1).column(3, 4, 0, {Stone, Dirt, Air}).build();
    // The starting cursor of 31 has no effect: "default" takes the height 2, which leaves out the
    // air on top, and goes to 1.
    PassRun run = runPass("default", chunk, 31, none);
    EXPECT_EQ(run.color, palette[Dirt]);
    EXPECT_EQ(run.y, 1.0f);
}

TEST(RenderPasses, ColumnsWithoutBlocksAboveZeroStayTransparent) {
    Chunk empty = ColumnChunk(0, 1).build();
    EXPECT_EQ(renderWith({"default", "gray"}, empty), none);
    // Stone at -64 and -63 puts the cursor at -63. Below 0 the column counts as empty, although it
    // has blocks.
    Chunk deep = ColumnChunk(-4, 1).column(3, 4, -64, {Stone, Stone}).build();
    EXPECT_EQ(renderWith({"default", "opaque", "gray"}, deep), none);
}

TEST(RenderPasses, PipelineStopsBelowZeroAndSkipsUnknownNames) {
    Chunk chunk = ColumnChunk(0, 0).column(3, 4, 0, {Stone, Dirt}).build();
    // The unknown name is passed over. No light above the surface means 15 levels of darkness,
    // each keeping nine tenths of the colour: 0.9^15 = 0.206, so a channel of 200 becomes 41.
    EXPECT_EQ(renderWith({"default", "no such pass", "night"}, chunk),
              lerp(palette[Dirt], {0, 0, 0, 255}, 1.0f - static_cast<float>(std::pow(0.9, 15))));
    // The cave walk finds no floor and leaves the cursor below 0, so "gray" never runs.
    EXPECT_EQ(renderWith({"default", "cave", "gray"}, chunk), none);
}

TEST(RenderPasses, SliceReadsAtTheLowerOfCursorAndCut) {
    Chunk chunk = ColumnChunk(0, 1).column(3, 4, 0, {Stone, Stone, Air, Air, Stone, Dirt}).build();
    // A cut at 20 lies above the cursor, so the dirt at 5 is read. The cut at 3 reads the air
    // there, yet the cursor stays at 5.
    EXPECT_EQ(runPass("slice", chunk, 5, palette[Dirt], -1, 20).color, palette[Dirt]);
    PassRun cut = runPass("slice", chunk, 5, palette[Dirt], -1, 3);
    EXPECT_EQ(cut.color, palette[Air]);
    EXPECT_EQ(cut.y, 5.0f);
    EXPECT_EQ(runPass("slice", chunk, 5, palette[Dirt], -1, 1).color, palette[Stone]);
    // Sliced into the cave: the cave air's colour, then "blend" composites from the surface.
    EXPECT_EQ(renderWith({"default", "slice", "blend"}, chunk, -1, 3), palette[Dirt]);
}

TEST(RenderPasses, CaveFindsTheFloorOfTheFirstCave) {
    Chunk chunk = ColumnChunk(0, 1).column(3, 4, 0, {Stone, Dirt, Air, Air, Water, Stone, Stone}).build();
    // From 6 down, the stone at 6 and 5 is the roof, the water and air at 4 to 2 are the cave, and
    // the opaque dirt at 1 is its floor.
    PassRun floor = runPass("cave", chunk, 6, palette[Stone]);
    EXPECT_EQ(floor.color, palette[Dirt]);
    EXPECT_EQ(floor.y, 1.0f);
    // Translucent water under the roof counts as the cave too.
    Chunk flooded = ColumnChunk(0, 1).column(3, 4, 0, {Dirt, Water, Stone, Stone}).build();
    EXPECT_EQ(runPass("cave", flooded, 3, palette[Stone]).color, palette[Dirt]);
}

TEST(RenderPasses, CaveWithoutFloorEndsOnTheLastBlockRead) {
    // The walk reads one cell below the chunk (palette index 0) before it stops.
    Chunk solid = ColumnChunk(0, 0).column(3, 4, 0, {Dirt, Stone, Stone}).build();
    PassRun run = runPass("cave", solid, 2, none);
    EXPECT_EQ(run.color, palette[Air]);
    EXPECT_EQ(run.y, -1.0f);
    // Translucent all the way down: no opaque floor either.
    Chunk glassy = ColumnChunk(0, 0).column(3, 4, 0, {Water, Glass, Stone}).build();
    // The air at 3 lies above the roof and is not taken for the cave; otherwise the stone at 2
    // would be the floor. Glass and water then lead down past 0 to -1.
    EXPECT_EQ(runPass("cave", glassy, 3, none).y, -1.0f);
}

TEST(RenderPasses, CaveFromFarAboveTheChunkEndsAsFromItsTop) {
    // A damaged height map may put the cursor millions of blocks up; the walk must end the
    // same way, and quickly.
    Chunk chunk = ColumnChunk(0, 0).column(3, 4, 0, {Dirt, Air, Stone}).build();
    // Floats near 1.0e8 are 8 apart, so subtracting 1 leaves the cursor where it was: a walk in
    // single steps from there would never come down.
    PassRun high = runPass("cave", chunk, 1.0e8f, none);
    PassRun near = runPass("cave", chunk, 17, none);
    EXPECT_EQ(high.color, near.color);
    EXPECT_EQ(high.y, near.y);
    EXPECT_EQ(near.color, palette[Dirt]);
}

TEST(RenderPasses, OpaqueMakesColoursFullyOpaque) {
    Chunk chunk = ColumnChunk(0, 0).build();
    EXPECT_EQ(runPass("opaque", chunk, 5, palette[Water]).color, (RGBA{63, 118, 228, 255}));
    // Black keeps its alpha of 100, unlike the water colour above, which goes to 255.
    EXPECT_EQ(runPass("opaque", chunk, 5, {0, 0, 0, 100}).color, (RGBA{0, 0, 0, 100}));
}

TEST(RenderPasses, BlendCompositesDownToTheFirstOpaqueBlock) {
    Chunk pond = ColumnChunk(0, 0).column(3, 4, 0, {Stone, Dirt, Water, Water}).build();
    // The block at the cursor counts twice: its colour is already in hand, and "blend" starts by
    // putting that over the same block. Alpha becomes 179 + 179 x 76 / 255 = 232.
    RGBA twice = over(palette[Water], palette[Water], 128);
    EXPECT_EQ(twice, (RGBA{63, 118, 228, 232}));
    // The water at 2 and the dirt at 1 follow; the dirt is opaque and ends the walk, so the alpha
    // must be exactly 255.
    RGBA expected = over(over(twice, palette[Water], 128), palette[Dirt], 128);
    expected.a = 255;
    PassRun run = runPass("blend", pond, 3, palette[Water]);
    EXPECT_EQ(run.color, expected);
    // One below the dirt at 1, since the cursor has already stepped down when the walk stops.
    EXPECT_EQ(run.y, 0.0f);
    EXPECT_EQ(renderWith({"default", "blend"}, pond), expected);
}

TEST(RenderPasses, BlendEdges) {
    Chunk hill = ColumnChunk(0, 0).column(3, 4, 0, {Stone, Dirt}).build();
    PassRun opaque = runPass("blend", hill, 1, palette[Dirt]);
    EXPECT_EQ(opaque.color, palette[Dirt]);
    // An opaque colour hides what is below, so the cursor does not move at all.
    EXPECT_EQ(opaque.y, 1.0f);
    Chunk bottomless = ColumnChunk(0, 0).column(3, 4, 0, {Water, Glass, Water}).build();
    // No opaque block down to the bottom: the colour mixed so far is dropped and the pixel is
    // transparent.
    EXPECT_EQ(runPass("blend", bottomless, 2, palette[Water]).color, none);
    // The stone at 0 is opaque, but the step after it takes the cursor to -1, below the chunk, and
    // that makes the pixel transparent as well.
    Chunk floorAtMinY = ColumnChunk(0, 0).column(3, 4, 0, {Stone, Water}).build();
    EXPECT_EQ(runPass("blend", floorAtMinY, 1, palette[Water]).color, none);
}

// "blend" as described, one block at a time: composite from the cursor down, stop after
// the first opaque block or below the chunk.
PassRun blendBlockByBlock(const Chunk& chunk, float y, RGBA color) {
    // A cursor above the chunk leaves the colour as it is. The walk also stops if translucent
    // layers alone bring the alpha to 255, and the cursor then stays at that depth.
    while (color.a < 255 && y >= static_cast<float>(chunk.minY()) && y <= static_cast<float>(chunk.maxY())) {
        RGBA current = palette[chunk.getBlock(3, static_cast<int>(y), 4).block()];
        color = over(color, current, 128);
        // The step comes before the check for an opaque block, so the cursor ends one below it.
        // For a block at minY that is outside the chunk, and the return then gives transparent.
        y -= 1.0f;
        if (current.a == 255) color.a = 255;
        if (current.a == 255) break;
    }
    return {y < static_cast<float>(chunk.minY()) ? none : color, y};
}

// Runs of one translucent block are composited at once; long runs, runs across sections,
// runs down to the bottom of the chunk and runs after other runs give the walk's colour
// and cursor, with the run cache and without.
TEST(RenderPasses, BlendThroughRunsOfOneBlockMatchesTheWalk) {
    auto runOf = [](Block block, int length) { return std::vector<Block>(static_cast<std::size_t>(length), block); };
    auto join = [](std::vector<std::vector<Block>> parts) {
        std::vector<Block> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    std::vector<std::vector<Block>> columns = {
        join({{Stone}, runOf(Water, 20)}),
        join({{Dirt}, runOf(Water, 150)}),
        join({runOf(Water, 70), runOf(Ice, 3)}),
        join({{Stone}, runOf(Water, 5), runOf(Glass, 4), runOf(Water, 90), runOf(Leaves, 2)}),
        join({{Dirt}, runOf(Glass, 1), runOf(Water, 1), runOf(Glass, 1)}),
    };
    columns.push_back(join({{Stone}, runOf(Glass, 40), runOf(Air, 30), {Glass}})); // air through a missing section
    // One cache serves all columns, so from the second one on it already holds results of other
    // columns.
    OverCache cache;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Without section 3 the heights 48 to 63 are empty, so the 150 waters of the second
        // column, from -15 to 134, are split into two runs.
        Chunk chunk = ColumnChunk(-1, 12).without(3).column(3, 4, -16, columns[i]).build();
        const float top = static_cast<float>(-16 + static_cast<int>(columns[i].size()) - 1);
        const RGBA surface = palette[columns[i].back()];
        PassRun expected = blendBlockByBlock(chunk, top, surface);
        PassRun plain = runPass("blend", chunk, top, surface);
        EXPECT_EQ(plain.color, expected.color) << "column " << i;
        EXPECT_EQ(plain.y, expected.y) << "column " << i;
        // The second round can meet results stored by the first; colour and cursor must come out
        // the same either way.
        for (int repeat = 0; repeat < 2; ++repeat) {
            RenderPassData data{palette, chunk, down, glm::vec3(3.0f, top, 4.0f), surface, &cache};
            makePassRegistry(-1, noSlice).at("blend")(data);
            EXPECT_EQ(data.color, expected.color) << "column " << i << ", cached, repeat " << repeat;
            EXPECT_EQ(data.position.y, expected.y) << "column " << i << ", cached, repeat " << repeat;
        }
    }
}

TEST(RenderPasses, GrayAndColorRampFollowHeight) {
    const Chunk& chunk = overworldStone();
    // The cursor at 62 is 126 blocks above the bottom of a chunk 384 high: 255 x 126 / 384 = 83.7,
    // kept as 83.
    EXPECT_EQ(renderWith({"default", "gray"}, chunk), (RGBA{83, 83, 83, 255}));
    EXPECT_EQ(renderWith({"default", "color"}, chunk), (RGBA{0, 158, 255, 255}));
    EXPECT_EQ(runPass("color", chunk, -64, none).color, (RGBA{127, 0, 255, 255})); // violet at minY
    RGBA top = runPass("color", chunk, 319, none).color;                           // almost pure red
    EXPECT_EQ(top.r, 255);
    EXPECT_LT(top.g, 10);
    EXPECT_EQ(top.b, 0);
}

TEST(RenderPasses, HeightGradientDarkensWithDepth) {
    const Chunk& chunk = overworldStone();
    // Height 319 is 383 blocks above the bottom: 200 x 383 / 384 = 199.5, kept as 199. At -64 the
    // factor is 0, and the alpha stays 255 in both cases.
    EXPECT_EQ(runPass("heightmap", chunk, 319, palette[Dirt]).color, (RGBA{199, 99, 49, 255}));
    EXPECT_EQ(runPass("heightmap", chunk, -64, palette[Dirt]).color, (RGBA{0, 0, 0, 255}));
}

TEST(RenderPasses, HeightLinesEveryNBlocks) {
    const Chunk& chunk = overworldStone();
    // Dirt with each colour channel times 0.62: 200 becomes 124, 100 becomes 62 and 50 becomes 31.
    const RGBA line{124, 62, 31, 255};
    // Multiples of 16 get the line on both sides of 0, while the heights next to them keep their
    // colour.
    const std::vector<std::pair<float, RGBA>> cases = {
        {-16, line}, {0, line}, {16, line}, {32, line}, {-15, palette[Dirt]}, {17, palette[Dirt]}};
    for (const auto& [y, color] : cases) EXPECT_EQ(runPass("heightline", chunk, y, palette[Dirt], 16).color, color) << y;
    EXPECT_EQ(runPass("heightline", chunk, 7, palette[Dirt], 1).color, line);
    // An interval of 0 draws no lines, not even at height 0.
    EXPECT_EQ(runPass("heightline", chunk, 0, palette[Dirt], 0).color, palette[Dirt]);
}

TEST(RenderPasses, NightDarkensByTheLightAbove) {
    const std::vector<std::pair<int, RGBA>> cases = {
        {0, {41, 20, 10, 255}}, {7, {86, 43, 21, 255}}, {15, palette[Dirt]}};
    for (const auto& [level, color] : cases) {
        // The light that counts is the one at 2, just above the cursor; the 15 in the surface
        // block itself must not be used. Each level short of 15 keeps nine tenths: level 7 gives
        // 200 x 0.9^8 = 86.
        Chunk chunk = ColumnChunk(0, 0).column(3, 4, 0, {Stone, Dirt}).light(3, 2, 4, level).light(3, 1, 4, 15).build();
        EXPECT_EQ(runPass("night", chunk, 1, palette[Dirt]).color, color) << "light " << level;
    }
    Chunk dark = ColumnChunk(0, 0).build();
    // Only the colour channels darken; the alpha of 90 passes through.
    EXPECT_EQ(runPass("night", dark, 1, {200, 100, 50, 90}).color.a, 90);
}

TEST(RenderPasses, GrayModeIgnoresNight) {
    Options options = {{"mode", std::string("gray")}, {"night", true}, {"colors", std::string()}};
    // Night is switched on in the options, but the pass list must leave it out in gray mode: 83 is
    // the value "gray" gives alone.
    RenderPass pipeline = composePipeline(makePassRegistry(-1, noSlice), passList(options, readPassValues(options)));
    EXPECT_EQ(renderColumn(pipeline, overworldStone(), palette, 3, 4), (RGBA{83, 83, 83, 255}));
}

// The common chains run as one function each, and over a whole chunk as one loop; both
// draw what their passes draw one after the other, also where the cursor ends below 0 or
// the chunk lies below 0, and with a palette of its own for some columns (biome tints).
TEST(RenderPasses, FusedChainsDrawAsTheirPasses) {
    std::vector<RGBA> tinted = palette;
    // Flipping red makes a column drawn with the wrong palette visible: stone goes from 125 to
    // 130, leaves from 60 to 195.
    for (RGBA& color : tinted) color.r = static_cast<std::uint8_t>(255 - color.r);
    ColumnColors columns;
    // Holds pointers, so both palettes must live as long as the renderColumns calls that use them.
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = i % 3 == 0 ? &tinted : &palette;
    const std::vector<std::vector<std::string>> chains = {
        {"default", "blend"}, {"default", "blend", "color"}, {"default", "blend", "gray"}, {"default", "opaque"}};
    std::mt19937 random(3);
    std::uniform_int_distribution<int> block(Air, Leaves), bottom(-64, 20), depth(0, 40);
    for (int lowest : {-4, -2}) {
        // Sections -4 to 4 reach across height 0, while -2 to -1 cover only -32 to -1, wholly
        // below it.
        ColumnChunk builder(lowest, lowest == -4 ? 4 : -1);
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                std::vector<Block> blocks(static_cast<std::size_t>(depth(random)));
                // At least two blocks in three are expected to be water, which makes long runs of
                // one block.
                for (Block& b : blocks) b = static_cast<Block>(random() % 3 == 0 ? block(random) : Water);
                // The lower limit keeps a stack from starting under the chunk. It may still reach
                // over the top: build drops those blocks, but the height map points at them.
                builder.column(x, z, std::max(bottom(random), lowest * 16), blocks);
            }
        // Two heights far outside the chunk, and one column whose height ends just above ten
        // stones on the chunk's floor. These calls follow the loop because it would overwrite
        // them.
        builder.height(0, 0, 500).height(1, 0, -500).column(2, 0, lowest * 16, std::vector<Block>(10, Stone));
        Chunk chunk = builder.build();
        PassRegistry registry = makePassRegistry(-1, noSlice);
        for (const auto& names : chains) {
            RenderPass fused = composePipeline(registry, names);
            // The reference: the passes looked up by name, with the same rule that a cursor below
            // 0 ends the chain. It borrows registry and names, so it must not be kept beyond this
            // round.
            RenderPass inTurn = [&registry, &names](RenderPassData& data) {
                for (const std::string& name : names) {
                    if (data.position.y < 0.0f) return;
                    registry.at(name)(data);
                }
            };
            std::vector<RGBA> wholeChunk(256), fusedByColumn(256), inTurnByColumn(256);
            renderColumns(fused, chunk, palette, nullptr, wholeChunk.data());
            // Unlike the call above, this one passes a palette per column, so its result is
            // compared with renderColumn using that column's own palette.
            renderColumns(fused, chunk, palette, nullptr, fusedByColumn.data(), nullptr, &columns);
            renderColumns(inTurn, chunk, palette, nullptr, inTurnByColumn.data(), nullptr, &columns);
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x) {
                    const auto i = static_cast<std::size_t>(x + z * 16);
                    const RGBA expected = renderColumn(inTurn, chunk, palette, x, z);
                    ASSERT_EQ(renderColumn(fused, chunk, palette, x, z), expected)
                        << names.back() << ", sections from " << lowest << ", column " << x << ", " << z;
                    ASSERT_EQ(wholeChunk[i], expected)
                        << names.back() << " over the chunk, sections from " << lowest << ", column " << x << ", " << z;
                    const RGBA ownPalette = renderColumn(inTurn, chunk, *columns[i], x, z);
                    ASSERT_EQ(fusedByColumn[i], ownPalette) << names.back() << " by column, column " << x << ", " << z;
                    ASSERT_EQ(inTurnByColumn[i], ownPalette) << names.back() << " by column, column " << x << ", " << z;
                }
        }
    }
}

TEST(RenderPasses, OverCacheChangesNoPixel) {
    // Every column a random stack of translucent and opaque blocks over random depths, so
    // blend meets many colour pairs and the cache's slots are taken over again and again.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> block(Air, Leaves), bottom(-64, 40), depth(0, 60);
    // Sections up to 7 reach height 127. A stack starts at 40 at most and has up to 60 blocks,
    // ending at 99, so none is cut off.
    ColumnChunk builder(-4, 7);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            std::vector<Block> blocks(static_cast<std::size_t>(depth(random)));
            for (Block& b : blocks) b = static_cast<Block>(random() % 4 == 0 ? block(random) : Water);
            builder.column(x, z, bottom(random), blocks);
            // The level equals x, 0 to 15, at a random height, so the light found by "night" can
            // differ between columns.
            builder.light(x, depth(random), z, x);
        }
    Chunk chunk = builder.build();
    const std::vector<std::vector<std::string>> pipelines = {
        {"default", "blend"}, {"default", "cave", "blend", "heightmap", "heightline", "night"},
        {"default", "slice", "blend"}};
    for (const auto& names : pipelines) {
        // Lines every 16 blocks and a cut at 30 are set for all three chains, but matter only
        // where "heightline" or "slice" is named.
        RenderPass pipeline = composePipeline(makePassRegistry(16, 30), names);
        // One cache for all 256 columns of a chain, so later columns meet slots filled by earlier
        // ones.
        OverCache cache;
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(renderColumn(pipeline, chunk, palette, x, z, &cache), renderColumn(pipeline, chunk, palette, x, z))
                    << names.size() << " passes, column " << x << ", " << z;
    }
}
