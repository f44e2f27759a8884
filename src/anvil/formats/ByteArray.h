#pragma once
// Fixed-size byte arrays of chunk sections (block ids, nibble arrays of light, data and
// id extensions). Nibble arrays hold two 4-bit values per byte: value i is the low half
// of byte i / 2 for even i, the high half for odd i.

#include "nbt/Value.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace anvil {

// The first padded.size() bytes of a byte-array value. A missing or short array reads as
// zeros where it has no bytes: it is copied into `padded`, which then stands in for it.
inline const std::uint8_t* leadingBytes(const NBT::Value& array, std::span<std::uint8_t> padded) {
    const auto& bytes = array.get<std::vector<std::int8_t>>();
    if (bytes.size() >= padded.size()) return reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::fill(padded.begin(), padded.end(), std::uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    return padded.data();
}

inline std::uint32_t nibbleAt(const std::uint8_t* nibbles, std::size_t i) {
    return (nibbles[i / 2] >> (i % 2 * 4)) & 0xFu;
}

}  // namespace anvil
