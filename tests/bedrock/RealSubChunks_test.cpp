/*
 * Decodes the sub-chunk records of whole test worlds and tallies how they fared. Each table file
 * and then the log is read into memory, its entries are filtered by key, and each match is decoded
 * on a chunk of its own. The tally passes through all of these calls and is judged at the end.
 */
#include "bedrock/ChunkKey.h"
#include "bedrock/SubChunkDecoder.h"
#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string testData = CARTOLUX_TEST_DATA;

struct Tally {
    std::map<int, int> versions;  // records by format version
    int failed = 0;
    // Cells whose block index has no entry in the chunk's palette.
    int cellsOutside = 0;
    int sectionsWithBlocks = 0;
};

// Decodes every sub-chunk record of the file image on its own chunk.
void decodeAll(LevelDB::Reader& reader, const std::vector<std::uint8_t>& image, Tally& tally) {
    reader.readEntries(image, [&](const LevelDB::Entry& entry) {
        bedrock::ChunkKey key;
        // The empty check also protects the read of the version byte below, and the tag may be
        // looked at only once the key has parsed.
        if (entry.value.empty() || !bedrock::parseChunkKey(entry.userKey, key) ||
            key.tag != bedrock::SubChunkPrefixTag)
            return;
        Chunk chunk;
        bedrock::NameDictionary dictionary;
        bedrock::SubChunkDecoder decoder(chunk, dictionary, nullptr);
        ++tally.versions[entry.value[0]];
        // The key holds the index as an unsigned byte, so 252 has to become -4 here.
        if (!decoder.decode(static_cast<std::int8_t>(key.subChunk), entry.value)) {
            ++tally.failed;
            ADD_FAILURE() << decoder.error;
            return;
        }
        // Which list the cells index depends on the record's format, so this can be settled only
        // after decoding.
        const std::size_t paletteSize =
            chunk.paletteKind() == PaletteKind::NumericIds ? chunk.ids().size() : chunk.names().size();
        for (const auto& [y, section] : chunk.sections()) {
            bool blocks = false;
            for (std::size_t i = 0; i < ChunkSection::cellCount; ++i) {
                const std::uint16_t block = section.cell(i).block();
                // An index outside the palette is counted here and kept away from the lookups
                // below, which would read past the list.
                tally.cellsOutside += block >= paletteSize;
                blocks = blocks || (block < paletteSize && (chunk.paletteKind() == PaletteKind::NumericIds
                                                                ? chunk.ids()[block] != 0
                                                                : chunk.names()[block] != "minecraft:air"));
            }
            tally.sectionsWithBlocks += blocks;
        }
    });
}

Tally decodeWorld(const std::string& world) {
    Tally tally;
    LevelDirectory directory(testData + "/bedrock/" + world + "/db");
    for (const auto& file : directory) {
        LevelDB::LevelReader reader;
        decodeAll(reader, file->readAll(), tally);
    }
    // LevelDB keeps recent writes in its log until they move to a table, so the tables alone would
    // miss records.
    LevelDB::LogReader reader;
    decodeAll(reader, directory.openLogFile()->readAll(), tally);
    return tally;
}

} // namespace

TEST(RealSubChunks, EveryRecordOfEveryLayoutDecodes) {
    // Numeric version 0 records beside palette ones of versions 8 and 9.
    Tally skywars = decodeWorld("1.21.3-skywars");
    // The lower bounds show that records were really read; without them, zero failures would also
    // hold for an empty world.
    EXPECT_GT(skywars.versions[0], 1000);
    EXPECT_GT(skywars.versions[8], 0);
    EXPECT_GT(skywars.versions[9], 0);
    EXPECT_EQ(skywars.failed, 0);
    EXPECT_EQ(skywars.cellsOutside, 0);
    EXPECT_GT(skywars.sectionsWithBlocks, 1000);

    Tally caves = decodeWorld("1.17.40-caves-and-cliffs");
    EXPECT_GT(caves.versions[9], 1000);
    EXPECT_EQ(caves.failed, 0);
    EXPECT_EQ(caves.cellsOutside, 0);
}
