#pragma once
// The tag types of NBT, numbered as the format numbers them, and the two byte orders.
// Java edition writes big-endian NBT, Bedrock edition little-endian.

#include <cstdint>

namespace NBT {

enum class TagType : std::int32_t {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    ByteArray = 7,
    String = 8,
    List = 9,
    Compound = 10,
    IntArray = 11,
    LongArray = 12,
};

enum class Endian : std::int32_t { Big = 0, Little = 1 };

// Size in bytes of one payload of a fixed-width number type, 0 for every other type.
constexpr int numberSize(std::int32_t type) {
    switch (static_cast<TagType>(type)) {
    case TagType::Byte: return 1;
    case TagType::Short: return 2;
    case TagType::Int:
    case TagType::Float: return 4;
    case TagType::Long:
    case TagType::Double: return 8;
    default: return 0;
    }
}

} // namespace NBT
