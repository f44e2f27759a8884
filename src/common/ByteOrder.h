#pragma once
// Fixed-width numbers stored in a given byte order. The world formats mix both orders:
// Java NBT and region headers are big-endian, Bedrock NBT, LevelDB and LZ4 block headers
// little-endian. Callers check the bounds before loading.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T> constexpr T reverseBytes(T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
#if defined(__GNUC__) || defined(__clang__)
    // One instruction each; the compilers do not see the loop below as a byte swap.
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(bits));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(bits));
    if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(bits));
#endif
    U reversed = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        reversed = static_cast<U>((reversed << 8) | (bits & 0xFF));
        bits = static_cast<U>(bits >> 8);
    }
    return static_cast<T>(reversed);
}

// Loads a T from possibly unaligned memory whose byte order is big (true) or little.
template <typename T> T loadNumber(const std::uint8_t* at, bool bigEndian) {
    static_assert(std::is_integral_v<T>);
    T value;
    std::memcpy(&value, at, sizeof value);
    if (bigEndian != (std::endian::native == std::endian::big)) value = reverseBytes(value);
    return value;
}

template <typename T> T loadBigEndian(const std::uint8_t* at) { return loadNumber<T>(at, true); }
template <typename T> T loadLittleEndian(const std::uint8_t* at) { return loadNumber<T>(at, false); }
