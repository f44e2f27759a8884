/*
 * Follows the entries of a table file in order to tell the first version of each key and whether
 * the file is sorted, then finds chunks whose records are spread. The order cases feed entries one
 * by one into a single object, which remembers what came before. The chunk test adds positions,
 * finishes each file and then compares the files with one another.
 */
#include "bedrock/FileChunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bedrock::FileChunks;
using LevelDB::Entry;

namespace {

struct Version {
    std::string key;
    std::uint64_t sequence;
};

// The key is passed as a pointer and a length into the string, so keep the Version alive while the
// Entry is in use.
Entry entryOf(const Version& version) {
    Entry entry;
    entry.userKey = VectorView(reinterpret_cast<const std::uint8_t*>(version.key.data()), version.key.size());
    entry.sequence = version.sequence;
    return entry;
}

struct OrderCase {
    const char* name;
    std::vector<Version> versions;
    std::vector<bool> first;
    bool inKeyOrder;
};

class TableOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TableOrder, FirstVersionsAndKeyOrder) {
    FileChunks file;
    std::vector<bool> first;
    for (const Version& version : GetParam().versions) first.push_back(file.firstVersion(entryOf(version)));
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(file.inKeyOrder, GetParam().inKeyOrder);
}

// Within one key the sequence must fall: 3 followed by 5 clears inKeyOrder, though the second
// entry is still no first version.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableOrder,
    ::testing::Values(OrderCase{"keys ascending, versions newest first",
                                {{"a", 9}, {"a", 4}, {"ab", 7}, {"b", 8}, {"b", 2}},
                                {true, false, true, true, false},
                                true},
                      OrderCase{"a key before its predecessor", {{"b", 1}, {"a", 2}}, {true, true}, false},
                      OrderCase{"an older version before a newer", {{"a", 3}, {"a", 5}}, {true, false}, false}));

TEST(FileChunks, MixedChunksAreThoseOfSeveralFilesOrOfAFileOutOfOrder) {
    std::vector<FileChunks> files(3);
    // Adding (1, 0) twice to one file must not make it mixed by itself; it counts because the next
    // file holds it too.
    for (glm::ivec2 position : {glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(1, 0)}) files[0].add(position);
    files[1].add(glm::ivec2(1, 0));
    files[1].add(glm::ivec2(2, 0));
    files[2].add(glm::ivec2(5, 5));
    for (FileChunks& file : files) file.finish();
    EXPECT_EQ(bedrock::findMixedChunks(files), bedrock::PositionSet{glm::ivec2(1, 0)});

    // An unsorted file makes all its chunks mixed, so (5, 5) joins although no other file has it.
    files[2].inKeyOrder = false;
    EXPECT_EQ(bedrock::findMixedChunks(files), (bedrock::PositionSet{glm::ivec2(1, 0), glm::ivec2(5, 5)}));
    EXPECT_TRUE(bedrock::touchesAny(files[1], {glm::ivec2(2, 0)}));
    EXPECT_FALSE(bedrock::touchesAny(files[2], {glm::ivec2(2, 0)}));
}

} // namespace
