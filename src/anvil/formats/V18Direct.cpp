// V18::readDirect: a record of the current layout read front to back from its bytes, with
// V18's own steps (finishSection, finishChunk and the rest) doing what the tags amount to.
// It reads only the tags V18 reads: the root's "DataVersion", "xPos", "zPos", "yPos",
// "Heightmaps"/"WORLD_SURFACE" and "sections", in each section "Y", "block_states" with
// "palette" (each entry's "Name") and "data", the light arrays when light is wanted and
// "biomes" with its "palette" and "data" when biomes are wanted.
// Everything else is stepped over without being looked at, and palette names are looked
// up where they lie.
//
// It gives up at whatever the parser's walk might read otherwise, and the record is then
// decoded by the walk as before: an unexpected type for a tag it reads, a negative list
// count, "Level", "V", the layout names of the 1.18 snapshots ("Palette", "BlockStates"),
// a version before the current layout, and data it cannot step over. So a record it
// reads to the end gives the very chunk the walk gives.

#include "anvil/formats/V18.h"

#include "common/ByteOrder.h"
#include "common/ByteReader.h"
#include "nbt/TagLength.h"
#include "nbt/TagType.h"
#include "nbt/Value.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace anvil {

namespace {

constexpr std::uint8_t endType = static_cast<std::uint8_t>(NBT::TagType::End);
constexpr std::uint8_t byteType = static_cast<std::uint8_t>(NBT::TagType::Byte);
constexpr std::uint8_t byteArrayType = static_cast<std::uint8_t>(NBT::TagType::ByteArray);
constexpr std::uint8_t intType = static_cast<std::uint8_t>(NBT::TagType::Int);
constexpr std::uint8_t stringType = static_cast<std::uint8_t>(NBT::TagType::String);
constexpr std::uint8_t listType = static_cast<std::uint8_t>(NBT::TagType::List);
constexpr std::uint8_t compoundType = static_cast<std::uint8_t>(NBT::TagType::Compound);
constexpr std::uint8_t longArrayType = static_cast<std::uint8_t>(NBT::TagType::LongArray);

// The NBT reads of a big-endian record; each fails when the bytes run out.
class Cursor : public ByteReader {
public:
    explicit Cursor(VectorView bytes) : ByteReader(bytes, true) {}

    // A name or string: uint16 length, then the bytes.
    bool text(std::string_view& value) {
        std::uint16_t length = 0;
        const VectorView bytes = rest();
        if (!number(length) || !skip(length)) return false;
        value = std::string_view(reinterpret_cast<const char*>(bytes.data() + 2), length);
        return true;
    }
    // A named tag's header. The End tag has no name.
    bool tagHeader(std::uint8_t& type, std::string_view& name) {
        if (!byte(type)) return false;
        name = {};
        return type == endType || text(name);
    }
    // A list's header, when it holds `elementType` elements or none.
    bool listOf(std::uint8_t elementType, std::int32_t& count) {
        std::uint8_t type = 0;
        if (!byte(type) || !number(count) || count < 0) return false;
        return count == 0 || type == elementType;
    }
    // An array's elements, in the byte order the stream stores them.
    template <typename T> bool storedArray(std::vector<T>& elements) {
        std::int32_t count = 0;
        const VectorView bytes = rest();
        if (!number(count) || count < 0 || !skip(static_cast<std::uint64_t>(count) * sizeof(T))) return false;
        elements.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(elements.data(), bytes.data() + 4, elements.size() * sizeof(T));
        return true;
    }
    bool skipPayload(std::uint8_t type) {
        const std::int64_t length = NBT::payloadLength(rest(), type, NBT::Endian::Big);
        return length >= 0 && skip(static_cast<std::uint64_t>(length));
    }
};

}  // namespace

class DirectReader {
public:
    DirectReader(V18& into, VectorView record) : into(into), in(record) {}

    bool read() {
        std::uint8_t type = 0;
        std::string_view name;
        std::int32_t version = 0;
        if (!in.tagHeader(type, name) || type != compoundType) return false;
        if (!members([&](std::uint8_t member, std::string_view named) { return rootTag(member, named, version); }))
            return false;
        if (version < V18::firstVersion) return false;
        into.finishChunk();
        into.chunk.setDataVersion(version);
        return true;
    }

private:
    // The named tags of the open compound, each read by `readTag`, up to its End.
    template <typename ReadTag> bool members(ReadTag readTag) {
        std::uint8_t type = 0;
        std::string_view name;
        while (in.tagHeader(type, name)) {
            if (type == endType) return true;
            if (!readTag(type, name)) return false;
        }
        return false;
    }
    // A list of compounds, each read by `readOne`.
    template <typename ReadOne> bool compounds(ReadOne readOne) {
        std::int32_t count = 0;
        if (!in.listOf(compoundType, count)) return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!readOne()) return false;
        return true;
    }

    bool rootTag(std::uint8_t type, std::string_view name, std::int32_t& version) {
        if (name == "DataVersion") return type == intType && in.number(version) && version >= V18::firstVersion;
        if (name == "sections" || name == "Sections") return type == listType && compounds([this] { return section(); });
        if (name == "Heightmaps") return type == compoundType && members([this](auto... tag) { return heightMap(tag...); });
        if (name == "xPos" || name == "zPos" || name == "yPos") {
            std::int32_t value = 0;
            if (type != intType || !in.number(value)) return false;
            if (name == "xPos") into.chunk.setX(value);
            else if (name == "zPos") into.chunk.setZ(value);
            else into.lowestSection(value);
            return true;
        }
        if (name == "Level" || name == "V") return false;
        return in.skipPayload(type);
    }

    bool heightMap(std::uint8_t type, std::string_view name) {
        if (name != "WORLD_SURFACE") return in.skipPayload(type);
        // The parser hands the words over in host order.
        if (type != longArrayType || !in.storedArray(words)) return false;
        if constexpr (std::endian::native == std::endian::little)
            for (auto& word : words) word = reverseBytes(word);
        into.surfaceHeights(words);
        return true;
    }

    bool section() {
        if (!members([this](auto... tag) { return sectionTag(tag...); })) return false;
        into.finishSection();
        return true;
    }

    bool sectionTag(std::uint8_t type, std::string_view name) {
        if (name == "Y") {
            std::int8_t y = 0;
            if (type != byteType || !in.number(y)) return false;
            into.setSectionY(y);
            return true;
        }
        if (name == "block_states") return type == compoundType && members([this](auto... tag) { return stateTag(tag...); });
        if (name == "biomes" && into.wantsBiomes()) {
            into.sectionBiomes.present = true;
            return type == compoundType && members([this](auto... tag) { return biomeTag(tag...); });
        }
        if (name == "Palette" || name == "BlockStates") return false;
        if ((name == "BlockLight" || name == "SkyLight") && into.wantsLight())
            return type == byteArrayType && lightArray(name == "BlockLight");
        return in.skipPayload(type);
    }

    // A light array as the parser would hand it over.
    bool lightArray(bool blockLight) {
        NBT::Value array;
        array.type = byteArrayType;
        array.data = std::make_shared<NBT::Payload>();
        if (!in.storedArray(array.data->bytes)) return false;
        if (blockLight) into.keepBlockLight(array);
        else into.keepSkyLight(array);
        return true;
    }

    bool stateTag(std::uint8_t type, std::string_view name) {
        if (name == "palette")
            return type == listType && compounds([this] { return members([this](auto... tag) { return paletteTag(tag...); }); });
        if (name != "data") return in.skipPayload(type);
        into.states.reversed = std::endian::native == std::endian::little;
        if (type != longArrayType || !in.storedArray(into.states.words)) return false;
        return true;
    }

    bool biomeTag(std::uint8_t type, std::string_view name) {
        SectionBiomes& biomes = into.sectionBiomes;
        if (name == "data") {
            biomes.reversed = std::endian::native == std::endian::little;
            return type == longArrayType && in.storedArray(biomes.words);
        }
        if (name != "palette") return in.skipPayload(type);
        std::int32_t count = 0;
        if (type != listType || !in.listOf(stringType, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string_view biome;
            if (!in.text(biome)) return false;
            biomes.palette.push_back(biomeNameIndex(biome, into.chunk.biomes()));
        }
        return true;
    }

    bool paletteTag(std::uint8_t type, std::string_view name) {
        if (name != "Name") return in.skipPayload(type);
        std::string_view block;
        if (type != stringType || !in.text(block)) return false;
        into.sectionPalette.add(block);
        return true;
    }

    V18& into;
    Cursor in;
    std::vector<std::int64_t> words;
};

bool V18::readDirect(VectorView record) { return DirectReader(*this, record).read(); }

}  // namespace anvil
