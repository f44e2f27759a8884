/*
 * Feeds arbitrary bytes to the parsers and decoders, one function per target. runFuzzTarget finds
 * the function by name in the map from targets() and returns its verdict. Only chunk and inflate
 * compare two decodings of the same input; the others return true whatever the decoder reports.
 * Readers that take a path get their bytes through inputFile, and decoded chunks and biomes are
 * walked by helpers so that their accessors run too. bedrockRecordInputs works the other way,
 * turning stored records into inputs with the leading byte that the subchunk and heights targets
 * expect.
 */
#include "support/FuzzTargets.h"

#include "anvil/AnvilRegion.h"
#include "anvil/ChunkCompression.h"
#include "anvil/JavaLevelInfo.h"
#include "anvil/LevelReader.h"
#include "anvil/RegionFileName.h"
#include "anvil/formats/FormatVisitor.h"
#include "bedrock/BedrockLevelFile.h"
#include "bedrock/BedrockLevelInfo.h"
#include "bedrock/BiomeRecord.h"
#include "bedrock/ChunkKey.h"
#include "bedrock/HeightRecord.h"
#include "bedrock/LevelReader.h"
#include "bedrock/SubChunkDecoder.h"
#include "chunk/Chunk.h"
#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "io/Lz4BlockStream.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "nbt/Parser.h"
#include "render/BlockColorTable.h"
#include "support/Deflate.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

// Inputs small enough that a fuzzer finds over-long outputs quickly.
constexpr std::size_t fuzzInflateLimit = 1 << 20;

// Targets that read files write their input here first.
std::string inputFile(const std::string& name, VectorView input) {
    // One folder serves all calls and a name maps to the same path each time, so the next input
    // replaces the last instead of piling up files.
    static TempFolder folder;
    std::string path = folder.path(name);
    writeFile(path, std::vector<std::uint8_t>(input.begin(), input.end()));
    return path;
}

bool fuzzNbt(VectorView input) {
    for (NBT::Endian endian : {NBT::Endian::Big, NBT::Endian::Little}) {
        // Parser and count start afresh for each byte order, so the skips fall on the 3rd, 6th and
        // 9th callback in both.
        NBT::Parser parser;
        int tags = 0;
        // Skipping every third compound or list exercises the skipping path too.
        parser.parse(input, [&](const NBT::Tag&) { return ++tags % 3 == 0; }, [](const NBT::Value&) { return false; },
                     endian);
    }
    return true;
}

bool fuzzRegion(VectorView input) {
    std::string path = inputFile(regionFileName(0, 0), input);
    AnvilRegion region(0, 0);
    // The region is opened by folder and coordinates, which is why the input was saved under the
    // file name of region 0, 0 and the path is cut at its last slash. An input that open refuses
    // has passed.
    if (!region.open(path.substr(0, path.rfind('/')))) return true;
    // Shared by all records, so each decompression starts with what the previous one left in the
    // buffer.
    std::vector<std::uint8_t> document;
    for (const RegionEntry& entry : region)
        if (auto record = region.readChunk(entry)) decompressChunk(*record, document);
    return true;
}

// Reads every cell, so that the sections kept packed are unpacked too.
void readEveryCell(const Chunk& chunk) {
    std::uint64_t sum = 0;
    for (const auto& [y, section] : chunk.sections())
        for (std::size_t i = 0; i < ChunkSection::cellCount; ++i) sum += section.cell(i).word;
    // The volatile store gives the sum a visible use; without it the compiler could drop the reads
    // above.
    [[maybe_unused]] static volatile std::uint64_t sink;
    sink = sum;
}

// Looks up the biome of every column at heights across and beyond the chunk's.
void readBiomesAcross(const ChunkBiomes& biomes) {
    std::uint64_t sum = 0;
    for (std::int32_t y : {-2048, -65, 0, 63, 64, 319, 4096})
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) sum += biomes.at(x, y, z);
    [[maybe_unused]] static volatile std::uint64_t sink;
    sink = sum;
}

// Leaving light out (which reads current records straight from their bytes) never
// changes whether a record decodes, nor why not; neither does reading its biomes.
bool fuzzChunk(VectorView input) {
    Chunk lit, dark, withBiomes;
    std::string litError, darkError, biomesError;
    const bool litDecoded = anvil::decodeChunk(input, lit, litError, true);
    const bool darkDecoded = anvil::decodeChunk(input, dark, darkError, false);
    anvil::decodeChunk(input, withBiomes, biomesError, true, nullptr, true);
    // The cells are read even when decoding failed, so a chunk left half filled must still be
    // readable.
    readEveryCell(lit);
    readEveryCell(dark);
    readBiomesAcross(withBiomes.biomes());
    return litDecoded == darkDecoded && litError == darkError;
}

bool fuzzInflate(VectorView input) {
    // Without a first byte there is no wrapping to choose, and size() - 1 below would wrap around.
    if (input.empty()) return true;
    static constexpr int wrappings[] = {gzipWindowBits, zlibWindowBits, rawDeflateWindowBits};
    // A first byte of 0, 1 or 2 picks gzip, zlib or raw, and larger ones repeat the cycle: 7 gives
    // 7 % 3 = 1, zlib.
    int windowBits = wrappings[input[0] % 3];
    VectorView data = input.slice(1, input.size() - 1);
    // Both paths get the same limit, so they have to agree on data that would exceed it as well.
    Inflated fast = inflateWithStatus(data, windowBits, fuzzInflateLimit);
    Inflated streaming = inflateStreamingWithStatus(data, windowBits, fuzzInflateLimit);
    // The result does not enter the verdict; the call is there to run the decoder on the same
    // bytes.
    decodeLz4BlockStream(data, fuzzInflateLimit);
    return fast.status == streaming.status && fast.bytes == streaming.bytes &&
           fast.bytes.size() <= fuzzInflateLimit;
}

bool fuzzColors(VectorView input) {
    BlockColorTable table;
    table.load(inputFile("blockcolor.conf", input));
    // Goes one past the end on purpose: 10 colours are asked for indices 0 to 10, and an empty
    // table still for 0.
    for (std::uint32_t index = 0; index < table.colors().size() + 1; ++index) table.colorAt(index);
    return true;
}

bool fuzzJavaLevel(VectorView input) {
    std::vector<std::uint8_t> document = inflateBytes(input, gzipWindowBits, fuzzInflateLimit);
    // The raw input is parsed as well, so that changed bytes reach the NBT reader without having
    // to form a valid gzip stream first.
    for (VectorView bytes : {VectorView(document), input}) {
        JavaLevelInfo info;
        anvil::LevelReader reader(&info);
        NBT::Parser parser;
        parser.parse(bytes, reader, NBT::Endian::Big);
    }
    return true;
}

bool fuzzBedrockLevel(VectorView input) {
    std::vector<std::uint8_t> body = readBedrockLevelFile(inputFile("level.dat", input));
    BedrockLevelInfo info;
    bedrock::LevelReader reader(&info);
    NBT::Parser parser;
    parser.parse(body, reader, NBT::Endian::Little);
    return true;
}

// Touches every byte of each entry, so that a view reaching outside its buffer is caught.
bool readLevelDb(LevelDB::Reader& reader, VectorView input) {
    std::uint64_t sum = 0;
    reader.readEntries(input, [&](const LevelDB::Entry& entry) {
        for (VectorView bytes : {entry.key, entry.userKey, entry.value})
            for (std::uint8_t byte : bytes) sum += byte;
    });
    [[maybe_unused]] static volatile std::uint64_t sink;
    sink = sum;
    return true;
}

// The two LevelDB targets differ only in the reader they pass to readLevelDb, which sees either
// one through the common Reader interface.
bool fuzzLevelDbTable(VectorView input) {
    LevelDB::LevelReader reader;
    return readLevelDb(reader, input);
}

bool fuzzLevelDbLog(VectorView input) {
    LevelDB::LogReader reader;
    return readLevelDb(reader, input);
}

bool fuzzSubChunk(VectorView input) {
    if (input.empty()) return true;
    Chunk chunk;
    bedrock::NameDictionary dictionary;
    bedrock::SubChunkDecoder decoder(chunk, dictionary, nullptr);
    // Read as signed, so bytes from 128 up become negative indices: 0xFC is -4, the section from y
    // -64 to -49.
    auto keyIndex = static_cast<std::int8_t>(input[0]);
    VectorView record = input.slice(1, input.size() - 1);
    decoder.decode(keyIndex, record);
    decoder.decode(keyIndex, record);
    readEveryCell(chunk);
    return true;
}

// A height record's heights, and its biomes read as both Data2D and Data3D.
bool fuzzHeights(VectorView input) {
    if (input.empty()) return true;
    const VectorView record = input.slice(1, input.size() - 1);
    // The remainder keeps the dimension within 0 to 2, whatever the first byte is.
    const std::int32_t lowest = bedrock::lowestBlock(input[0] % 3);
    Chunk::HeightMap heights;
    bedrock::decodeHeights(record, lowest, heights);
    for (bool threeD : {false, true}) {
        ChunkBiomes biomes;
        bedrock::decodeBiomes(record, threeD, lowest, biomes);
        readBiomesAcross(biomes);
    }
    return true;
}

// Built on the first call, so it can be used while other static objects are still being
// initialised.
const std::map<std::string, std::function<bool(VectorView)>>& targets() {
    static const std::map<std::string, std::function<bool(VectorView)>> all = {
        {"nbt", fuzzNbt},         {"region", fuzzRegion},         {"chunk", fuzzChunk},
        {"inflate", fuzzInflate}, {"colors", fuzzColors},         {"java_level", fuzzJavaLevel},
        {"bedrock_level", fuzzBedrockLevel}, {"leveldb_table", fuzzLevelDbTable}, {"leveldb_log", fuzzLevelDbLog},
        {"subchunk", fuzzSubChunk},             {"heights", fuzzHeights},
    };
    return all;
}

} // namespace

const std::vector<std::string>& fuzzTargetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // A std::map iterates in key order, so the names come out sorted rather than in the order
        // written above.
        for (const auto& [name, target] : targets()) all.push_back(name);
        return all;
    }();
    return names;
}

// An unknown name makes at() throw std::out_of_range, so a misspelt target cannot pass as a
// success.
bool runFuzzTarget(const std::string& name, VectorView input) { return targets().at(name)(input); }

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bedrockRecordInputs(const std::string& dbFolder) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs;
    auto keep = [&](const LevelDB::Entry& entry) {
        bedrock::ChunkKey key;
        // A database also holds keys that belong to no chunk; they give no input.
        if (!bedrock::parseChunkKey(entry.userKey, key)) return;
        std::uint8_t prefix = 0;
        if (key.tag == bedrock::SubChunkPrefixTag) {
            prefix = key.subChunk;
        } else if (key.tag == bedrock::Data3DTag) {
            // fuzzHeights takes this byte modulo 3, so dimensions 0 to 2 come through unchanged.
            prefix = static_cast<std::uint8_t>(key.dimension);
        } else if (key.tag == bedrock::Data2DTag) {
            prefix = 1; // the Nether's lowest block is 0, what these heights count from
        } else {
            return;
        }
        // Prefix first, then the record unchanged: the targets read byte 0 and slice off the rest.
        std::vector<std::uint8_t> input{prefix};
        input.insert(input.end(), entry.value.begin(), entry.value.end());
        inputs.emplace_back(key.tag == bedrock::SubChunkPrefixTag ? "subchunk" : "heights", std::move(input));
    };
    // The iteration order is unspecified, so callers cannot count on the order of the inputs; a
    // missing folder throws.
    for (const auto& file : std::filesystem::directory_iterator(dbFolder)) {
        std::string extension = file.path().extension().string();
        std::vector<std::uint8_t> image = readWholeFile(file.path().string());
        if (extension == ".ldb") LevelDB::LevelReader().readEntries(image, keep);
        if (extension == ".log") LevelDB::LogReader().readEntries(image, keep);
    }
    return inputs;
}
