#include "support/FuzzTargets.h"

#include "anvil/AnvilRegion.h"
#include "anvil/ChunkCompression.h"
#include "anvil/JavaLevelInfo.h"
#include "anvil/LevelReader.h"
#include "anvil/RegionFileName.h"
#include "anvil/formats/FormatVisitor.h"
#include "bedrock/BedrockLevelFile.h"
#include "bedrock/BedrockLevelInfo.h"
#include "bedrock/LevelReader.h"
#include "chunk/Chunk.h"
#include "io/Inflate.h"
#include "io/Lz4BlockStream.h"
#include "nbt/Parser.h"
#include "render/BlockColorTable.h"
#include "support/Deflate.h"
#include "support/TempFolder.h"

#include <functional>
#include <map>

namespace {

// Inputs small enough that a fuzzer finds over-long outputs quickly.
constexpr std::size_t fuzzInflateLimit = 1 << 20;

// Targets that read files write their input here first.
std::string inputFile(const std::string& name, VectorView input) {
    static TempFolder folder;
    std::string path = folder.path(name);
    writeFile(path, std::vector<std::uint8_t>(input.begin(), input.end()));
    return path;
}

bool fuzzNbt(VectorView input) {
    for (NBT::Endian endian : {NBT::Endian::Big, NBT::Endian::Little}) {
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
    if (!region.open(path.substr(0, path.rfind('/')))) return true;
    std::vector<std::uint8_t> document;
    for (const RegionEntry& entry : region)
        if (auto record = region.readChunk(entry)) decompressChunk(*record, document);
    return true;
}

bool fuzzChunk(VectorView input) {
    Chunk chunk;
    std::string error;
    anvil::decodeChunk(input, chunk, error);
    return true;
}

bool fuzzInflate(VectorView input) {
    if (input.empty()) return true;
    static constexpr int wrappings[] = {gzipWindowBits, zlibWindowBits, rawDeflateWindowBits};
    int windowBits = wrappings[input[0] % 3];
    VectorView data = input.slice(1, input.size() - 1);
    Inflated fast = inflateWithStatus(data, windowBits, fuzzInflateLimit);
    Inflated streaming = inflateStreamingWithStatus(data, windowBits, fuzzInflateLimit);
    decodeLz4BlockStream(data, fuzzInflateLimit);
    return fast.status == streaming.status && fast.bytes == streaming.bytes &&
           fast.bytes.size() <= fuzzInflateLimit;
}

bool fuzzColors(VectorView input) {
    BlockColorTable table;
    table.load(inputFile("blockcolor.conf", input));
    for (std::uint32_t index = 0; index < table.colors().size() + 1; ++index) table.colorAt(index);
    return true;
}

bool fuzzJavaLevel(VectorView input) {
    std::vector<std::uint8_t> document = inflateBytes(input, gzipWindowBits, fuzzInflateLimit);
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

const std::map<std::string, std::function<bool(VectorView)>>& targets() {
    static const std::map<std::string, std::function<bool(VectorView)>> all = {
        {"nbt", fuzzNbt},         {"region", fuzzRegion},         {"chunk", fuzzChunk},
        {"inflate", fuzzInflate}, {"colors", fuzzColors},         {"java_level", fuzzJavaLevel},
        {"bedrock_level", fuzzBedrockLevel},
    };
    return all;
}

} // namespace

const std::vector<std::string>& fuzzTargetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, target] : targets()) all.push_back(name);
        return all;
    }();
    return names;
}

bool runFuzzTarget(const std::string& name, VectorView input) { return targets().at(name)(input); }
