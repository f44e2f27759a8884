#include "nbt/TagLength.h"

#include "common/ByteReader.h"

#include <array>
#include <cstddef>

namespace NBT {

namespace {

constexpr std::int32_t endType = static_cast<std::int32_t>(TagType::End);
constexpr std::int32_t compoundType = static_cast<std::int32_t>(TagType::Compound);

class Steps {
public:
    Steps(VectorView bytes, Endian endian) : in(bytes, endian == Endian::Big) {}

    std::int64_t namedTag() {
        std::uint8_t type = 0;
        if (!in.byte(type) || type == endType || !name()) return -1;
        return payloadOf(type);
    }

    std::int64_t payloadOf(std::int32_t type) {
        if (!payload(type)) return -1;
        while (depth > 0) {
            if (!step()) return -1;
        }
        return static_cast<std::int64_t>(in.offset());
    }

private:
    // An open list: the type and number of the elements left; compounds count -1.
    struct Open {
        std::int32_t type;
        std::int64_t left;
    };

    // One step inside the innermost open container.
    bool step() {
        Open& top = open[depth - 1];
        if (top.left < 0) {
            std::uint8_t type = 0;
            if (!in.byte(type)) return false;
            if (type == endType) {
                --depth;
                return true;
            }
            return name() && payload(type);
        }
        if (top.left == 0) {
            --depth;
            return true;
        }
        const std::int32_t type = top.type;
        if (int width = numberSize(type)) {
            const bool fits = in.skip(static_cast<std::uint64_t>(top.left) * static_cast<std::uint64_t>(width));
            top.left = 0;
            return fits;
        }
        --top.left;
        return payload(type);
    }

    // Steps over a payload; a container is opened instead, for step() to walk.
    bool payload(std::int32_t type) {
        if (int width = numberSize(type)) return in.skip(static_cast<std::uint64_t>(width));
        switch (static_cast<TagType>(type)) {
        case TagType::ByteArray: return elements(1);
        case TagType::IntArray: return elements(4);
        case TagType::LongArray: return elements(8);
        case TagType::String: return name();
        case TagType::List: {
            std::uint8_t elementType = 0;
            std::int32_t count = 0;
            if (!in.byte(elementType) || !in.number(count) || count < 0) return false;
            // An unknown element type is refused even with no elements, as the parser
            // refuses it in a subtree it steps over.
            if (elementType > 12) return false;
            if (count == 0) return true;
            if (elementType == endType) return false;
            return push({elementType, count});
        }
        case TagType::Compound: return push({compoundType, -1});
        default: return false;
        }
    }

    // Deeper nesting than this is stepped over by the parser instead.
    static constexpr std::size_t deepest = 64;

    bool push(Open container) {
        if (depth == deepest) return false;
        open[depth++] = container;
        return true;
    }
    bool elements(std::uint64_t width) {
        std::int32_t count = 0;
        return in.number(count) && count >= 0 && in.skip(static_cast<std::uint64_t>(count) * width);
    }
    bool name() {
        std::uint16_t length = 0;
        return in.number(length) && in.skip(length);
    }
    ByteReader in;
    std::array<Open, deepest> open; // the first `depth` are open
    std::size_t depth = 0;
};

} // namespace

std::int64_t namedTagLength(VectorView bytes, Endian endian) { return Steps(bytes, endian).namedTag(); }

std::int64_t payloadLength(VectorView bytes, std::int32_t type, Endian endian) {
    return Steps(bytes, endian).payloadOf(type);
}

} // namespace NBT
