#include "bedrock/SubChunkDecoder.h"

#include "common/ByteOrder.h"
#include "nbt/Parser.h"
#include "nbt/TagLength.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace bedrock {

namespace {

constexpr std::size_t blockCount = ChunkSection::cellCount;
constexpr std::size_t numericRecordSize = 1 + blockCount + blockCount / 2;
constexpr std::size_t smallestCompound = 4;  // type, empty name, End
constexpr unsigned widestBlock = 32;

// Reads a record front to back; every read checks the bytes left first.
class ByteCursor {
public:
    ByteCursor(VectorView bytes, std::size_t at) : bytes(bytes), at(std::min(at, bytes.size())) {}

    std::size_t left() const { return bytes.size() - at; }
    bool readByte(std::uint8_t& value) {
        if (left() < 1) return false;
        value = bytes[at++];
        return true;
    }
    bool readUint32(std::uint32_t& value) {
        if (left() < 4) return false;
        value = loadLittleEndian<std::uint32_t>(bytes.data() + at);
        at += 4;
        return true;
    }
    VectorView rest() const { return bytes.slice(at, left()); }
    void skip(std::size_t count) { at += std::min(count, left()); }

private:
    VectorView bytes;
    std::size_t at;
};

// One palette entry of a storage layer: its block name and the values of its states.
struct PaletteEntry {
    std::string name;
    std::vector<std::pair<std::string, std::string>> states;
};

std::string stateText(const NBT::Tag& tag) {
    if (tag.is(NBT::TagType::String)) return tag.get<std::string>();
    return std::to_string(tag.integer);
}

// Parses one compound: "name" at its top level, the members of its "states" compound.
std::int64_t parseEntry(VectorView bytes, bool withStates, PaletteEntry& entry, std::string& error) {
    int depth = 0;
    bool inStates = false;
    bool named = false;
    auto onTag = [&](const NBT::Tag& tag) {
        if (tag.is(NBT::TagType::Compound)) {
            ++depth;
            inStates = depth == 2 && tag.isNamed("states");
        } else if (tag.is(NBT::TagType::End)) {
            if (depth == 2) inStates = false;
            --depth;
        } else if (depth == 1 && !named && tag.is(NBT::TagType::String) && tag.isNamed("name")) {
            entry.name = tag.get<std::string>();
            named = true;
        } else if (withStates && inStates && depth == 2) {
            entry.states.emplace_back(tag.name, stateText(tag));
        }
        return false;
    };
    NBT::Parser parser;
    std::int64_t used = parser.parse(bytes, onTag, {}, NBT::Endian::Little);
    if (used < 0) error = parser.error;
    return used;
}

// The name the block has today: an old family name with its variant state becomes the
// variant's own name.
const std::string& currentName(const PaletteEntry& entry, const BlockVariants* variants, std::string& renamed) {
    if (variants == nullptr) return entry.name;
    const std::string_view state = variants->variantState(entry.name);
    if (state.empty()) return entry.name;
    for (const auto& [key, value] : entry.states) {
        if (key != state) continue;
        const std::string_view name = variants->currentName(entry.name, value);
        if (name.empty()) break;
        renamed = name;
        return renamed;
    }
    return entry.name;
}

// A section of `cells`; all alike, it keeps one.
ChunkSection makeSection(std::int8_t y, std::vector<BlockCell> cells) {
    ChunkSection section;
    section.y = y;
    section.order = SectionOrder::XZY;
    const bool alike = std::all_of(cells.begin(), cells.end(), [&](BlockCell cell) { return cell == cells[0]; });
    if (alike) section.fill = cells[0];
    else section.cells = std::move(cells);
    return section;
}

// Where a storage layer's parts lie: its header, block words and palette count.
struct LayerLayout {
    unsigned bits = 0;
    VectorView words;
    std::uint32_t paletteSize = 1;
};

// Reads a layer up to its palette; false with `error` when it cannot be decoded.
bool readLayerLayout(ByteCursor& cursor, LayerLayout& layout, std::string& error) {
    std::uint8_t header = 0;
    if (!cursor.readByte(header)) {
        error = "Sub-chunk record ends before a layer";
        return false;
    }
    layout.bits = header >> 1;
    if (header & 1) {
        // Runtime ids name blocks of the running game; their layout is not this one,
        // so nothing after them can be found either.
        error = "Sub-chunk layer with runtime block ids";
        return false;
    }
    if (layout.bits > widestBlock) {
        error = fmt::format("Sub-chunk layer of {} bits per block", layout.bits);
        return false;
    }
    if (layout.bits > 0) {
        const unsigned perWord = widestBlock / layout.bits;
        const std::size_t wordBytes = (blockCount + perWord - 1) / perWord * 4;
        if (cursor.left() < wordBytes) {
            error = fmt::format("Sub-chunk layer of {} bits per block ends in its blocks", layout.bits);
            return false;
        }
        layout.words = cursor.rest().slice(0, wordBytes);
        cursor.skip(wordBytes);
        if (!cursor.readUint32(layout.paletteSize)) {
            error = "Sub-chunk layer ends before its palette";
            return false;
        }
    }
    if (layout.paletteSize > cursor.left() / smallestCompound) {
        error = "Iteration has gone past size";
        return false;
    }
    return true;
}

ChunkSection uniformSection(std::int8_t y, std::uint16_t block) {
    ChunkSection section;
    section.y = y;
    section.order = SectionOrder::XZY;
    section.fill.setBlock(block);
    return section;
}

bool allZero(VectorView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// A layer's block values as packed cells: its 32-bit words two to a 64-bit word, and the
// translation with a slot for every value of its width (values beyond the palette name no
// block).
std::shared_ptr<const chunk::PackedCells> packLayer(const LayerLayout& layout, const std::vector<std::uint16_t>& translation) {
    auto packed = std::make_shared<chunk::PackedCells>();
    packed->bits = layout.bits;
    packed->packing = chunk::Packing::HalfWord;
    const std::size_t halves = layout.words.size() / 4;
    packed->words.assign((halves + 1) / 2, 0);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(packed->words.data(), layout.words.data(), halves * 4);
    } else {
        for (std::size_t half = 0; half < halves; ++half) {
            const std::uint64_t word = loadLittleEndian<std::uint32_t>(layout.words.data() + half * 4);
            packed->words[half / 2] |= static_cast<std::int64_t>(word << (half % 2 * 32));
        }
    }
    packed->translation.assign(translation.begin(), translation.end());
    packed->translation.resize(chunk::PackedCells::translationSlots(layout.bits, translation.size()),
                               Chunk::noPaletteEntry);
    return packed;
}

// The section of a decoded layer. A layer of 0 bits per block is its one palette entry, as
// is a layer whose palette has one entry and whose values are all 0 (older games write
// uniform layers so). Other layers stay packed until a cell is read.
ChunkSection layerSection(std::int8_t y, const LayerLayout& layout, const std::vector<std::uint16_t>& translation) {
    if (layout.bits == 0) return uniformSection(y, translation[0]);
    if (translation.size() == 1 && allZero(layout.words)) return uniformSection(y, translation[0]);
    ChunkSection section;
    section.y = y;
    section.order = SectionOrder::XZY;
    section.packed = packLayer(layout, translation);
    return section;
}

} // namespace

const std::string* PaletteNames::find(VectorView compound) const {
    const auto found = names.find(std::string_view(reinterpret_cast<const char*>(compound.data()), compound.size()));
    return found == names.end() ? nullptr : &found->second;
}

void PaletteNames::add(VectorView compound, std::string name) {
    if (names.size() < maxCompounds)
        names.emplace(std::string(reinterpret_cast<const char*>(compound.data()), compound.size()), std::move(name));
}

bool SubChunkDecoder::decode(std::int8_t keyIndex, VectorView value) {
    if (value.empty()) {
        error = "Empty sub-chunk record";
        return false;
    }
    const std::uint8_t version = value[0];
    switch (version) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return decodeNumeric(keyIndex, value);
    case 1: return decodeLayers(keyIndex, value, 1, 1);
    case 8:
        if (value.size() < 2) break;
        return decodeLayers(keyIndex, value, 2, value[1]);
    case 9:
        if (value.size() < 3) break;
        return decodeLayers(static_cast<std::int8_t>(value[2]), value, 3, value[1]);
    default: return true; // a format of later versions: the chunk exists, nothing more
    }
    error = fmt::format("Sub-chunk record of version {} ends in its header", version);
    return false;
}

bool SubChunkDecoder::decodeNumeric(std::int8_t y, VectorView value) {
    if (value.size() < numericRecordSize) {
        error = fmt::format("Numeric sub-chunk record of {} bytes, {} needed", value.size(), numericRecordSize);
        return false;
    }
    chunk.setPaletteKind(PaletteKind::NumericIds);
    const std::uint8_t* ids = value.data() + 1;
    const std::uint8_t* data = ids + blockCount;
    // The values met in this record, by value: their index in the chunk's palette.
    std::vector<std::uint16_t> indexOf(0x10000, Chunk::noPaletteEntry);
    std::vector<BlockCell> cells(blockCount);
    for (std::size_t i = 0; i < blockCount; ++i) {
        const std::uint8_t nibble = (i & 1) ? data[i / 2] >> 4 : data[i / 2] & 0x0F;
        const auto key = static_cast<std::uint16_t>(ids[i] | (nibble << 12));
        std::uint16_t& index = indexOf[key];
        if (index == Chunk::noPaletteEntry && chunk.ids().size() < Chunk::maxPaletteSize)
            index = static_cast<std::uint16_t>(chunk.addId(key));
        cells[i].setBlock(index);
    }
    chunk.addSection(makeSection(y, std::move(cells)));
    return true;
}

bool SubChunkDecoder::decodeLayers(std::int8_t y, VectorView value, std::size_t start, unsigned layerCount) {
    chunk.setPaletteKind(PaletteKind::BlockNames);
    ByteCursor cursor(value, start);
    for (unsigned layer = 0; layer < layerCount; ++layer) {
        LayerLayout layout;
        if (!readLayerLayout(cursor, layout, error)) {
            error += fmt::format(" (layer {} of {})", layer + 1, layerCount);
            return false;
        }
        // Layer palette index -> chunk palette index.
        std::vector<std::uint16_t> translation;
        translation.reserve(layout.paletteSize);
        std::string name;
        for (std::uint32_t entryIndex = 0; entryIndex < layout.paletteSize; ++entryIndex) {
            const std::int64_t used = readPaletteName(cursor.rest(), name);
            if (used < 0) return false;
            cursor.skip(static_cast<std::size_t>(used));
            translation.push_back(dictionary.indexOf(chunk, name));
        }
        if (layer == 0) chunk.addSection(layerSection(y, layout, translation));
    }
    return true;
}

std::int64_t SubChunkDecoder::readPaletteName(VectorView bytes, std::string& name) {
    if (known != nullptr) {
        // Stepping over the compound finds its bytes without building anything. Bytes met
        // before were parsed whole once, to the same end; others are parsed below.
        const std::int64_t used = NBT::namedTagLength(bytes, NBT::Endian::Little);
        if (used >= 0) {
            if (const std::string* found = known->find(bytes.slice(0, static_cast<std::size_t>(used)))) {
                name = *found;
                return used;
            }
        }
    }
    PaletteEntry entry;
    const std::int64_t used = parseEntry(bytes, variants != nullptr && !variants->empty(), entry, error);
    if (used < 0) return used;
    std::string renamed;
    name = currentName(entry, variants, renamed);
    if (known != nullptr) known->add(bytes.slice(0, static_cast<std::size_t>(used)), name);
    return used;
}

} // namespace bedrock
