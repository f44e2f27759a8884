// V18::readDirect: a record of the current layout read front to back from its bytes, with
// V18's own steps (finishSection, finishChunk and the rest) doing what the tags amount to.
// It reads only the tags V18 reads: the root's "DataVersion", "xPos", "zPos", "yPos",
// "Heightmaps"/"WORLD_SURFACE" and "sections", in each section "Y", "block_states" with
// "palette" (each entry's "Name") and "data", and the light arrays when light is wanted.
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
#include "nbt/TagLength.h"
#include "nbt/Value.h"
#include "nbt/TagType.h"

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

// Big-endian NBT bytes read front to back; every read checks the bytes left first.
class Cursor {
public:
    explicit Cursor(VectorView bytes) : bytes(bytes) {}

    bool byte(std::uint8_t& value) {
        if (at >= bytes.size()) return false;
        value = bytes[at++];
        return true;
    }
    template <typename T> bool number(T& value) {
        if (bytes.size() - at < sizeof(T)) return false;
        value = loadBigEndian<T>(bytes.data() + at);
        at += sizeof(T);
        return true;
    }
    // A name or string: uint16 length, then the bytes.
    bool text(std::string_view& value) {
        std::uint16_t length = 0;
        if (!number(length) || bytes.size() - at < length) return false;
        value = std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        return true;
    }
    // A named tag's header; false at the end of the bytes. The End tag has no name.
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
        if (!number(count) || count < 0 || (bytes.size() - at) / sizeof(T) < static_cast<std::uint32_t>(count)) return false;
        elements.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(elements.data(), bytes.data() + at, elements.size() * sizeof(T));
        at += elements.size() * sizeof(T);
        return true;
    }
    bool storedLongs(std::vector<std::int64_t>& words) { return storedArray(words); }
    bool storedBytes(std::vector<std::int8_t>& values) { return storedArray(values); }
    bool skipPayload(std::uint8_t type) {
        const std::int64_t length = NBT::payloadLength(bytes.slice(at, bytes.size() - at), type, NBT::Endian::Big);
        if (length < 0) return false;
        at += static_cast<std::size_t>(length);
        return true;
    }

private:
    VectorView bytes;
    std::size_t at = 0;
};

}  // namespace

class DirectReader {
public:
    DirectReader(V18& into, VectorView record) : into(into), in(record) {}

    bool read() {
        std::uint8_t type = 0;
        std::string_view name;
        if (!in.tagHeader(type, name) || type != compoundType) return false;
        std::int32_t version = 0;
        while (true) {
            if (!in.tagHeader(type, name)) return false;
            if (type == endType) break;
            if (!rootTag(type, name, version)) return false;
        }
        if (version < V18::firstVersion) return false;
        into.finishChunk();
        into.chunk.setDataVersion(version);
        return true;
    }

private:
    bool rootTag(std::uint8_t type, std::string_view name, std::int32_t& version) {
        if (name == "DataVersion") return type == intType && in.number(version) && version >= V18::firstVersion;
        if (name == "sections" || name == "Sections") return type == listType && sections();
        if (name == "Heightmaps") return type == compoundType && heightmaps();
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

    bool heightmaps() {
        std::uint8_t type = 0;
        std::string_view name;
        while (in.tagHeader(type, name)) {
            if (type == endType) return true;
            if (name != "WORLD_SURFACE") {
                if (!in.skipPayload(type)) return false;
                continue;
            }
            // The parser hands the words over in host order.
            if (type != longArrayType || !in.storedLongs(words)) return false;
            if constexpr (std::endian::native == std::endian::little)
                for (auto& word : words) word = reverseBytes(word);
            into.surfaceHeights(words);
        }
        return false;
    }

    bool sections() {
        std::int32_t count = 0;
        if (!in.listOf(compoundType, count)) return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!section()) return false;
        return true;
    }

    bool section() {
        std::uint8_t type = 0;
        std::string_view name;
        while (in.tagHeader(type, name)) {
            if (type == endType) {
                into.finishSection();
                return true;
            }
            bool read = true;
            if (name == "Y") {
                std::int8_t y = 0;
                read = type == byteType && in.number(y);
                if (read) into.setSectionY(y);
            } else if (name == "block_states") {
                read = type == compoundType && blockStates();
            } else if (name == "Palette" || name == "BlockStates") {
                read = false;
            } else if ((name == "BlockLight" || name == "SkyLight") && into.wantsLight()) {
                read = type == byteArrayType && lightArray(name == "BlockLight");
            } else {
                read = in.skipPayload(type);
            }
            if (!read) return false;
        }
        return false;
    }

    // A light array as the parser would hand it over.
    bool lightArray(bool blockLight) {
        NBT::Value array;
        array.type = byteArrayType;
        array.data = std::make_shared<NBT::Payload>();
        if (!in.storedBytes(array.data->bytes)) return false;
        if (blockLight) into.keepBlockLight(array);
        else into.keepSkyLight(array);
        return true;
    }

    bool blockStates() {
        std::uint8_t type = 0;
        std::string_view name;
        while (in.tagHeader(type, name)) {
            if (type == endType) return true;
            bool read = true;
            if (name == "palette") {
                read = type == listType && palette();
            } else if (name == "data") {
                V18::PackedStates states;
                states.reversed = std::endian::native == std::endian::little;
                read = type == longArrayType && in.storedLongs(states.words);
                if (read) into.states = std::move(states);
            } else {
                read = in.skipPayload(type);
            }
            if (!read) return false;
        }
        return false;
    }

    bool palette() {
        std::int32_t count = 0;
        if (!in.listOf(compoundType, count)) return false;
        for (std::int32_t i = 0; i < count; ++i)
            if (!paletteEntry()) return false;
        return true;
    }

    bool paletteEntry() {
        std::uint8_t type = 0;
        std::string_view name;
        while (in.tagHeader(type, name)) {
            if (type == endType) return true;
            if (name == "Name") {
                std::string_view block;
                if (type != stringType || !in.text(block)) return false;
                into.sectionPalette.add(block);
            } else if (!in.skipPayload(type)) {
                return false;
            }
        }
        return false;
    }

    V18& into;
    Cursor in;
    std::vector<std::int64_t> words;
};

bool V18::readDirect(VectorView record) { return DirectReader(*this, record).read(); }

}  // namespace anvil
