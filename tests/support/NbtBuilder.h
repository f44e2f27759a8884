#pragma once
// Builds NBT documents from structure, in either byte order, so tests state their input
// as tags instead of byte blobs:
//   encodeNbt(nbtCompound({{"DataVersion", nbtInt(3955)}, {"sections", nbtList(...)}}))
// nbtRaw writes a payload byte for byte, for documents no well-behaved writer makes.

#include "nbt/TagType.h"

#include <cstdint>
#include <string>
#include <vector>

struct NbtMember;

struct NbtNode {
    std::int32_t type = 0;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
    std::vector<std::int64_t> numbers; // array elements
    std::int32_t elementType = 0;      // of a list
    std::vector<NbtNode> elements;     // of a list
    std::vector<NbtMember> members;    // of a compound
    std::vector<std::uint8_t> raw;     // payload written as it is
    bool isRaw = false;
};

struct NbtMember {
    std::string name;
    NbtNode value;
};

NbtNode nbtByte(std::int8_t value);
NbtNode nbtShort(std::int16_t value);
NbtNode nbtInt(std::int32_t value);
NbtNode nbtLong(std::int64_t value);
NbtNode nbtFloat(float value);
NbtNode nbtDouble(double value);
NbtNode nbtString(std::string value);
NbtNode nbtByteArray(std::vector<std::int8_t> values);
NbtNode nbtIntArray(std::vector<std::int32_t> values);
NbtNode nbtLongArray(std::vector<std::int64_t> values);
NbtNode nbtList(NBT::TagType elementType, std::vector<NbtNode> elements);
NbtNode nbtCompound(std::vector<NbtMember> members);
NbtNode nbtRaw(std::int32_t type, std::vector<std::uint8_t> payload);

// The number in the given byte order, for hand-made raw payloads.
std::vector<std::uint8_t> nbtNumberBytes(std::int64_t value, int width, NBT::Endian endian);

// A document: the root compound under the given name.
std::vector<std::uint8_t> encodeNbt(const NbtNode& root, NBT::Endian endian = NBT::Endian::Big,
                                    const std::string& rootName = "");

// A Bedrock level.dat: the 8-byte header (storage version 10, body length; little-endian)
// and the root as little-endian NBT.
std::vector<std::uint8_t> encodeBedrockLevelDat(const NbtNode& root);
