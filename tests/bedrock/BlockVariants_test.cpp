/*
 * Checks a table that turns an old block name and the value of one state into a current name. The
 * fixture tests write a small file into a temporary folder, load it, then query the same object,
 * so the answers rest on the load before them. A failed load is judged both by its error text and
 * by what the object still answers afterwards. The last test loads the file in the binary folder
 * and pins some of its entries.
 */
#include "bedrock/BlockVariants.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using bedrock::BlockVariants;

class BlockVariantsFile : public TempFolderTest {};

TEST_F(BlockVariantsFile, ReadsOneVariantPerLine) {
    BlockVariants variants;
    ASSERT_TRUE(variants.load(file("blockvariants.conf", "# old names\n"
                                                         "minecraft:wool color=red = minecraft:red_wool\n"
                                                         "\n"
                                                         "minecraft:wool color=silver = minecraft:light_gray_wool # light gray\n"
                                                         "minecraft:stone_slab top_slot_bit=1 = minecraft:x\n")))
        << variants.error;
    EXPECT_EQ(variants.variantState("minecraft:wool"), "color");
    EXPECT_EQ(variants.currentName("minecraft:wool", "red"), "minecraft:red_wool");
    EXPECT_EQ(variants.currentName("minecraft:wool", "silver"), "minecraft:light_gray_wool");
    EXPECT_EQ(variants.currentName("minecraft:wool", "blue"), "");
    // A block with no line in the file gives an empty state name, just as an unlisted value gives
    // an empty current name above.
    EXPECT_EQ(variants.variantState("minecraft:stone"), "");
    // State values are looked up as text, so a numeric state such as top_slot_bit is asked for
    // with "1".
    EXPECT_EQ(variants.currentName("minecraft:stone_slab", "1"), "minecraft:x");
}

TEST_F(BlockVariantsFile, MalformedLineStopsTheLoad) {
    BlockVariants variants;
    EXPECT_FALSE(variants.load(file("bad.conf", "minecraft:wool color=red = minecraft:red_wool\n"
                                                "minecraft:wool red_wool\n"
                                                "minecraft:planks wood_type=oak = minecraft:oak_planks\n")));
    // Lines count from 1, so the second line, which lacks the state and its value, is reported as
    // bad.conf:2. The line before it stays loaded and the line after it leaves nothing behind.
    EXPECT_NE(variants.error.find("bad.conf:2"), std::string::npos) << variants.error;
    EXPECT_EQ(variants.currentName("minecraft:wool", "red"), "minecraft:red_wool");
    EXPECT_EQ(variants.variantState("minecraft:planks"), "");
}

TEST_F(BlockVariantsFile, MissingFileIsReported) {
    BlockVariants variants;
    EXPECT_FALSE(variants.load(path("none.conf")));
    EXPECT_FALSE(variants.error.empty());
    EXPECT_TRUE(variants.empty());
}

TEST(BlockVariants, FileLivesBesideTheColourFile) {
    EXPECT_EQ(BlockVariants::pathBeside("/opt/cartolux/blockcolor.conf"), "/opt/cartolux/blockvariants.conf");
    // A path without a folder must not gain a leading slash.
    EXPECT_EQ(BlockVariants::pathBeside("blockcolor.conf"), "blockvariants.conf");
}

TEST(ShippedBlockVariants, NameVariantsTheColourFileKnows) {
    BlockVariants variants;
    ASSERT_TRUE(variants.load(CARTOLUX_BIN_DIR "/blockvariants.conf")) << variants.error;
    EXPECT_EQ(variants.currentName("minecraft:wool", "red"), "minecraft:red_wool");
    EXPECT_EQ(variants.currentName("minecraft:stone", "granite"), "minecraft:granite");
    EXPECT_EQ(variants.currentName("minecraft:log", "spruce"), "minecraft:spruce_log");
    EXPECT_EQ(variants.currentName("minecraft:concrete", "silver"), "minecraft:light_gray_concrete");
}
