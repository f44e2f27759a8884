#include "support/NbtBuilder.h"

#include <bit>
#include <cstring>

using NBT::Endian;
using NBT::TagType;

namespace {

NbtNode node(TagType type) {
    NbtNode made;
    made.type = static_cast<std::int32_t>(type);
    return made;
}

NbtNode integerNode(TagType type, std::int64_t value) {
    auto made = node(type);
    made.integer = value;
    return made;
}

NbtNode realNode(TagType type, double value) {
    auto made = node(type);
    made.real = value;
    return made;
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Written in place: large arrays are encoded number by number.
void appendNumber(std::vector<std::uint8_t>& out, std::int64_t value, int width, Endian endian) {
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < width; ++i) {
        int shift = endian == Endian::Little ? i : width - 1 - i;
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * shift)));
    }
}

void appendText(std::vector<std::uint8_t>& out, const std::string& text, Endian endian) {
    appendNumber(out, static_cast<std::int64_t>(text.size()), 2, endian);
    out.insert(out.end(), text.begin(), text.end());
}

void appendPayload(std::vector<std::uint8_t>& out, const NbtNode& value, Endian endian) {
    if (value.isRaw) return append(out, value.raw);
    switch (static_cast<TagType>(value.type)) {
    case TagType::End: return;
    case TagType::Byte: return appendNumber(out, value.integer, 1, endian);
    case TagType::Short: return appendNumber(out, value.integer, 2, endian);
    case TagType::Int: return appendNumber(out, value.integer, 4, endian);
    case TagType::Long: return appendNumber(out, value.integer, 8, endian);
    case TagType::Float:
        return appendNumber(out, std::bit_cast<std::uint32_t>(static_cast<float>(value.real)), 4, endian);
    case TagType::Double: return appendNumber(out, std::bit_cast<std::int64_t>(value.real), 8, endian);
    case TagType::String: return appendText(out, value.text, endian);
    case TagType::ByteArray:
    case TagType::IntArray:
    case TagType::LongArray: {
        int width = value.type == 7 ? 1 : value.type == 11 ? 4 : 8;
        appendNumber(out, static_cast<std::int64_t>(value.numbers.size()), 4, endian);
        for (auto number : value.numbers) appendNumber(out, number, width, endian);
        return;
    }
    case TagType::List:
        out.push_back(static_cast<std::uint8_t>(value.elementType));
        appendNumber(out, static_cast<std::int64_t>(value.elements.size()), 4, endian);
        for (const auto& element : value.elements) appendPayload(out, element, endian);
        return;
    case TagType::Compound:
        for (const auto& member : value.members) {
            out.push_back(static_cast<std::uint8_t>(member.value.type));
            appendText(out, member.name, endian);
            appendPayload(out, member.value, endian);
        }
        out.push_back(0);
        return;
    }
}

} // namespace

NbtNode nbtByte(std::int8_t value) { return integerNode(TagType::Byte, value); }
NbtNode nbtShort(std::int16_t value) { return integerNode(TagType::Short, value); }
NbtNode nbtInt(std::int32_t value) { return integerNode(TagType::Int, value); }
NbtNode nbtLong(std::int64_t value) { return integerNode(TagType::Long, value); }
NbtNode nbtFloat(float value) { return realNode(TagType::Float, value); }
NbtNode nbtDouble(double value) { return realNode(TagType::Double, value); }
NbtNode nbtString(std::string value) {
    auto made = node(TagType::String);
    made.text = std::move(value);
    return made;
}
NbtNode nbtByteArray(std::vector<std::int8_t> values) {
    auto made = node(TagType::ByteArray);
    made.numbers.assign(values.begin(), values.end());
    return made;
}
NbtNode nbtIntArray(std::vector<std::int32_t> values) {
    auto made = node(TagType::IntArray);
    made.numbers.assign(values.begin(), values.end());
    return made;
}
NbtNode nbtLongArray(std::vector<std::int64_t> values) {
    auto made = node(TagType::LongArray);
    made.numbers = std::move(values);
    return made;
}
NbtNode nbtList(TagType elementType, std::vector<NbtNode> elements) {
    auto made = node(TagType::List);
    made.elementType = static_cast<std::int32_t>(elementType);
    made.elements = std::move(elements);
    return made;
}
NbtNode nbtCompound(std::vector<NbtMember> members) {
    auto made = node(TagType::Compound);
    made.members = std::move(members);
    return made;
}
NbtNode nbtRaw(std::int32_t type, std::vector<std::uint8_t> payload) {
    NbtNode made;
    made.type = type;
    made.raw = std::move(payload);
    made.isRaw = true;
    return made;
}

std::vector<std::uint8_t> nbtNumberBytes(std::int64_t value, int width, Endian endian) {
    std::vector<std::uint8_t> bytes(width);
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < width; ++i) {
        auto byte = static_cast<std::uint8_t>(bits >> (8 * i));
        bytes[endian == Endian::Little ? i : width - 1 - i] = byte;
    }
    return bytes;
}

std::vector<std::uint8_t> encodeNbt(const NbtNode& root, Endian endian, const std::string& rootName) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(root.type));
    appendText(out, rootName, endian);
    appendPayload(out, root, endian);
    return out;
}

std::vector<std::uint8_t> encodeBedrockLevelDat(const NbtNode& root) {
    const std::vector<std::uint8_t> body = encodeNbt(root, NBT::Endian::Little);
    std::vector<std::uint8_t> file = nbtNumberBytes(10, 4, NBT::Endian::Little);
    const std::vector<std::uint8_t> length = nbtNumberBytes(std::int64_t(body.size()), 4, NBT::Endian::Little);
    file.insert(file.end(), length.begin(), length.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}
