/*
 * Checks the way from a stored chunk record back to its NBT bytes: the xxHash32 checksum, the LZ4
 * block stream, and the choice of method for payloads in the region or in a .mcc file. The round
 * trips compress a generated document with the support helpers, decode it and compare all bytes.
 * The damage tests change or cut the compressed bytes and mostly ask that whatever comes out is a
 * prefix of the document. A successful status does not promise a whole document; the NBT parser is
 * what notices a cut one.
 */
#include "anvil/ChunkCompression.h"

#include "anvil/AnvilRegion.h"
#include "io/Lz4BlockStream.h"
#include "anvil/RegionFileName.h"
#include "io/XxHash32.h"
#include "common/FileSlots.h"
#include "nbt/Parser.h"
#include "support/Deflate.h"
#include "support/NbtBuilder.h"
#include "support/RegionBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

using NBT::TagType;

namespace {

// Builds the same bytes on every call, so a test can compare against a second copy. The 24
// sections carry 24 * 256 * 8 = 49,152 bytes of block data, enough for a dozen LZ4 blocks of 4096.
std::vector<std::uint8_t> chunkDocument() {
    std::vector<NbtNode> sections;
    for (int y = -4; y < 20; ++y) {
        std::vector<std::int64_t> data(256);
        // The product is unsigned because i is, so overflow wraps instead of being undefined.
        // Adding y keeps the sections from being identical.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int64_t>(i * 0x0123456789ABCDEFLL + y);
        sections.push_back(nbtCompound({
            {"Y", nbtByte(static_cast<std::int8_t>(y))},
            {"block_states", nbtCompound({{"palette", nbtList(TagType::Compound, {nbtCompound({{"Name", nbtString("minecraft:stone")}}),
                                                                                 nbtCompound({{"Name", nbtString("minecraft:dirt")}})})},
                                          {"data", nbtLongArray(data)}})},
        }));
    }
    return encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)}, {"xPos", nbtInt(3)}, {"zPos", nbtInt(-7)},
                                  {"sections", nbtList(TagType::Compound, sections)}}));
}

std::vector<std::uint8_t> text(std::string_view value) { return {value.begin(), value.end()}; }

// The lengths take different paths through the hash: nothing, 3 single bytes, and 45 bytes, which
// are two stripes of 16, three words of 4 and one byte. The last line shows that the seed changes
// the result.
TEST(XxHash32, MatchesKnownValues) {
    EXPECT_EQ(xxHash32(text(""), 0), 0x02CC5D05u);
    EXPECT_EQ(xxHash32(text("abc"), 0), 0x32D153FFu);
    EXPECT_EQ(xxHash32(text("The quick brown fox jumps over the lazy dog!!"), 0), 0xD2BBA5FDu);
    EXPECT_EQ(xxHash32(text("The quick brown fox jumps over the lazy dog!!"), lz4BlockChecksumSeed), 0xAEFE69DFu);
}

TEST(Lz4BlockStream, DecodesStoredAndCompressedBlocks) {
    auto document = chunkDocument();
    for (bool compress : {true, false}) {
        // 100 bytes cut the document into many small blocks, while 1 << 20 is larger than the
        // document and leaves a single one.
        for (std::size_t blockSize : {100u, 4096u, 1u << 20}) {
            EXPECT_EQ(decodeLz4BlockStream(encodeLz4BlockStream(document, blockSize, compress)), document) << blockSize;
        }
    }
    EXPECT_TRUE(decodeLz4BlockStream({}).empty());
}

// The limit is on the whole content, however it is cut into blocks.
TEST(Lz4BlockStream, ContentLongerThanTheLimitGivesNothing) {
    // At 65,536 bytes a block, this is four full blocks and one of 37,856. A limit one byte short
    // is passed only in the last block, and yet the earlier blocks are not returned, unlike after
    // damage.
    std::vector<std::uint8_t> zeros(300000, 0);
    for (bool compress : {true, false}) {
        auto stream = encodeLz4BlockStream(zeros, 65536, compress);
        EXPECT_EQ(decodeLz4BlockStream(stream, zeros.size()), zeros) << compress;
        EXPECT_TRUE(decodeLz4BlockStream(stream, zeros.size() - 1).empty()) << compress;
    }
}

// Damage ends the output after the last sound block, and never makes it longer than the
// blocks' stated sizes.
TEST(Lz4BlockStream, DamageKeepsTheBlocksBeforeIt) {
    auto document = chunkDocument();
    auto stream = encodeLz4BlockStream(document, 4096);
    std::vector<std::size_t> blockStarts;
    // Finds the block headers by their magic. Stepping at by one after a hit keeps the search from
    // finding the same header again.
    for (std::size_t at = 0; (at = std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()).find("LZ4Block", at)) != std::string_view::npos; ++at)
        blockStarts.push_back(at);
    ASSERT_GT(blockStarts.size(), 3u);
    // Damage goes into the second block, so exactly the first block's 4096 bytes must survive even
    // though the blocks after it are sound.
    std::size_t second = blockStarts[1];

    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets count from the magic: 8 is the method, 9 to 12 the compressed length, 13 to 16 the
    // decompressed length, 17 to 20 the checksum, and the content starts at 21. Lengths are
    // little-endian, so 12 and 16 are their highest bytes and 0x80 sets the sign.
    for (auto test : {Case{"magic", second, 'X'}, Case{"method", second + 8, 0x30},
                      Case{"compressed length", second + 12, 0x7F}, Case{"decompressed length", second + 16, 0x40},
                      Case{"negative length", second + 16, 0x80}, Case{"checksum", second + 17, 0x00},
                      Case{"content", second + 40, 0xEE}}) {
        auto damaged = stream;
        // If the byte already has the chosen value, its lowest bit is flipped, so the stream
        // really changes in each case.
        damaged[test.at] = damaged[test.at] == test.value ? test.value ^ 1 : test.value;
        auto result = decodeLz4BlockStream(damaged);
        EXPECT_EQ(result, std::vector<std::uint8_t>(document.begin(), document.begin() + 4096)) << test.what;
    }
    // 30 bytes take in the 21-byte header and 9 bytes of content, so the stated length runs past
    // the end of the input.
    std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + second + 30);
    EXPECT_EQ(decodeLz4BlockStream(cut).size(), 4096u) << "cut inside a block";
}

TEST(Lz4BlockStream, RandomDamageNeverLeavesTheBuffers) {
    auto document = chunkDocument();
    auto stream = encodeLz4BlockStream(document, 4096);
    // A fixed seed repeats the same 500 rounds on every run, so a failing round can be found again
    // by its number.
    std::mt19937 random(11);
    for (int round = 0; round < 500; ++round) {
        auto damaged = stream;
        for (int i = 0; i < 3; ++i) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        if (round % 4 == 0) damaged.resize(random() % damaged.size());
        // Shrinking a vector keeps its old allocation. The copy is made at the reduced size, so
        // that a read past the end can be noticed by a memory checker.
        std::vector<std::uint8_t> exact(damaged);
        auto result = decodeLz4BlockStream(exact);
        // This has to stop the test, because std::equal reads as many bytes of the document as the
        // result has.
        ASSERT_LE(result.size(), document.size());
        EXPECT_TRUE(std::equal(result.begin(), result.end(), document.begin())) << round;
    }
}

// Methods 1 to 4, then the same four with 128 added, which marks a payload kept in a .mcc file.
class EveryMethod : public testing::TestWithParam<std::uint8_t> {};
INSTANTIATE_TEST_SUITE_P(ChunkCompression, EveryMethod, testing::Values(1, 2, 3, 4, 129, 130, 131, 132));

// A record of each method, stored in the region or in a .mcc file beside it, decodes to
// the same document.
TEST_P(EveryMethod, DecodesToTheSameDocument) {
    std::uint8_t compression = GetParam();
    auto document = chunkDocument();
    // Masking with 127 removes the external flag: 130 & 127 = 2, the method that packs the
    // payload.
    auto compressed = compressChunkPayload(document, compression & 127);
    TempFolder folder;
    bool external = isExternalChunk(compression);
    // Slot 33 of region (-1, 2) is chunk (-31, 65).
    writeFile(folder.path(regionFileName(-1, 2)),
              buildRegionFile({{33, compression, external ? std::vector<std::uint8_t>{} : compressed}}));
    // The file name uses world chunk coordinates. Slot 33 is local x 1, z 1, so x is -1 * 32 + 1 =
    // -31 and z is 2 * 32 + 1 = 65.
    if (external) writeFile(folder.path("c.-31.65.mcc"), compressed);

    AnvilRegion region(-1, 2);
    ASSERT_TRUE(region.open(folder.root().string()));
    auto chunk = region.readChunk(region.entries[33]);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->compression, compression);
    std::vector<std::uint8_t> decoded;
    ASSERT_EQ(decompressChunk(*chunk, decoded), ChunkDecompression::Done);
    EXPECT_EQ(decoded, document);
}

TEST(ChunkCompression, UnknownMethodsAreReportedAsSuch) {
    std::vector<std::uint8_t> bytes{1, 2, 3};
    // The last three are unknown methods under the external flag: 128 is 0, 133 is 5 and 255 is
    // 127 once the flag is removed.
    for (std::uint8_t compression : {0, 5, 127, 128, 133, 255}) {
        ChunkData chunk;
        chunk.compression = compression;
        chunk.data = bytes;
        // Starts with a byte in it, to show that a refused record also clears what the caller had
        // there.
        std::vector<std::uint8_t> decoded{9};
        EXPECT_FALSE(isKnownCompression(compression));
        EXPECT_EQ(decompressChunk(chunk, decoded), ChunkDecompression::UnknownMethod) << int(compression);
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(ChunkCompression, DamagedPayloadsDecodeToNothingOrAPrefix) {
    auto document = chunkDocument();
    for (std::uint8_t method : {1, 2, 4}) {
        auto compressed = compressChunkPayload(document, method);
        std::vector<std::uint8_t> cut(compressed.begin(), compressed.begin() + compressed.size() / 2);
        ChunkData chunk;
        chunk.compression = method;
        chunk.data = cut;
        std::vector<std::uint8_t> decoded;
        auto status = decompressChunk(chunk, decoded);
        EXPECT_LT(decoded.size(), document.size()) << int(method);
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), document.begin())) << int(method);
        // Done means that some bytes came out, not that all did, so a cut payload may well report
        // it.
        EXPECT_EQ(status, decoded.empty() ? ChunkDecompression::NothingDecoded : ChunkDecompression::Done);
        NBT::Parser parser;
        EXPECT_EQ(parser.parse(decoded, {}, {}, NBT::Endian::Big), -1) << "a cut document fails to parse";
    }
    ChunkData empty;
    empty.compression = 2;
    std::vector<std::uint8_t> decoded;
    EXPECT_EQ(decompressChunk(empty, decoded), ChunkDecompression::NothingDecoded);
}

// One set of buffers decodes record after record exactly as fresh decoding does: a small
// document after a larger one, a damaged record after sound ones, each method in turn.
TEST(ChunkCompression, KeptBuffersDecodeEachRecordAsFreshDecodingDoes) {
    auto large = chunkDocument();
    auto small = text("a short document");
    struct Record {
        std::uint8_t method;
        std::vector<std::uint8_t> payload;
    };
    // Each large document is followed by a small one, so bytes left over in the buffers would
    // show. After the cut, empty and unknown records a sound one must decode again.
    std::vector<Record> records;
    for (std::uint8_t method : {2, 1, 4, 3}) {
        records.push_back({method, compressChunkPayload(large, method)});
        records.push_back({method, compressChunkPayload(small, method)});
    }
    auto cut = compressChunkPayload(large, 2);
    cut.resize(cut.size() / 2);
    records.push_back({2, cut});
    records.push_back({2, {}});
    records.push_back({127, compressChunkPayload(small, 2)});
    records.push_back({4, compressChunkPayload(small, 4)});

    ChunkBuffers buffers;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ChunkData chunk;
        chunk.compression = records[i].method;
        chunk.data = records[i].payload;
        std::vector<std::uint8_t> fresh;
        const ChunkDecompression expected = decompressChunk(chunk, fresh);
        VectorView kept;
        EXPECT_EQ(decompressChunk(chunk, buffers, kept), expected) << i;
        // The view is compared before the next record goes through the same buffers.
        EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.end()), fresh) << i;
    }
}

TEST(ChunkCompression, MissingOrCutExternalFilesFail) {
    auto document = chunkDocument();
    auto compressed = compressChunkPayload(document, 2);
    TempFolder folder;
    // 130 is method 2 with the external flag, so the three records hold no payload and depend on
    // their .mcc files.
    writeFile(folder.path(regionFileName(0, 0)), buildRegionFile({{0, 130, {}}, {1, 130, {}}, {2, 130, {}}}));
    writeFile(folder.path("c.1.0.mcc"), std::vector<std::uint8_t>(compressed.begin(), compressed.begin() + 100));
    writeFile(folder.path("c.2.0.mcc"), {});
    // Counted before the region is opened, so the last check proves that failed reads of external
    // files give their slots back too.
    int slots = availableFileSlots();
    AnvilRegion region(0, 0);
    ASSERT_TRUE(region.open(folder.root().string()));
    EXPECT_FALSE(region.readChunk(region.entries[0])) << "no c.0.0.mcc";
    EXPECT_FALSE(region.readChunk(region.entries[2])) << "empty c.2.0.mcc";
    // A file that is merely too short still reads as a record; the damage shows only when its
    // content is parsed.
    auto cut = region.readChunk(region.entries[1]);
    ASSERT_TRUE(cut);
    std::vector<std::uint8_t> decoded;
    decompressChunk(*cut, decoded);
    NBT::Parser parser;
    EXPECT_EQ(parser.parse(decoded, {}, {}, NBT::Endian::Big), -1);
    region.closeOrDefer();
    EXPECT_EQ(availableFileSlots(), slots);
}

} // namespace
