/*
 * Computes xxHash32 in one pass: four lanes take 16-byte stripes, the remaining bytes are mixed in
 * singly or by fours, and a final scramble spreads every bit. All arithmetic relies on unsigned
 * wraparound, and the constants and rotations are fixed by the algorithm, so changing one would
 * make stored checksums mismatch.
 */
#include "io/XxHash32.h"

#include "common/ByteOrder.h"

#include <bit>

namespace {

constexpr std::uint32_t prime1 = 0x9E3779B1u;
constexpr std::uint32_t prime2 = 0x85EBCA77u;
constexpr std::uint32_t prime3 = 0xC2B2AE3Du;
constexpr std::uint32_t prime4 = 0x27D4EB2Fu;
constexpr std::uint32_t prime5 = 0x165667B1u;

std::uint32_t round(std::uint32_t accumulator, std::uint32_t input) {
    return std::rotl(accumulator + input * prime2, 13) * prime1;
}

} // namespace

std::uint32_t xxHash32(VectorView bytes, std::uint32_t seed) {
    const std::uint8_t* at = bytes.begin();
    const std::uint8_t* end = bytes.end();
    std::uint32_t hash;
    if (bytes.size() >= 16) {
        std::uint32_t lanes[4] = {seed + prime1 + prime2, seed + prime2, seed, seed - prime1};
        // For 39 bytes this takes two stripes (32), the next loop one word (4) and the last loop 3
        // bytes.
        for (; end - at >= 16; at += 16)
            for (int lane = 0; lane < 4; ++lane) lanes[lane] = round(lanes[lane], loadLittleEndian<std::uint32_t>(at + 4 * lane));
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
    } else {
        // Inputs under 16 bytes skip the lanes entirely.
        hash = seed + prime5;
    }
    hash += static_cast<std::uint32_t>(bytes.size());
    for (; end - at >= 4; at += 4) hash = std::rotl(hash + loadLittleEndian<std::uint32_t>(at) * prime3, 17) * prime4;
    for (; at < end; ++at) hash = std::rotl(hash + *at * prime5, 11) * prime1;
    hash ^= hash >> 15;
    hash *= prime2;
    hash ^= hash >> 13;
    hash *= prime3;
    hash ^= hash >> 16;
    return hash;
}
