#pragma once
// Deterministic hashing and smooth value noise for the demo terrain. Everything depends
// only on the seed and the coordinates, so any chunk can be generated on its own and
// neighbouring chunks agree at their borders.

#include <cmath>
#include <cstdint>

namespace demo {

inline std::uint64_t mixBits(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

inline std::uint64_t hashPoint(std::uint64_t seed, std::int64_t x, std::int64_t y, std::int64_t z = 0) {
    std::uint64_t h = mixBits(seed ^ 0x9e3779b97f4a7c15ULL);
    h = mixBits(h ^ static_cast<std::uint64_t>(x) * 0x85ebca6bULL);
    h = mixBits(h ^ static_cast<std::uint64_t>(y) * 0xc2b2ae35ULL);
    return mixBits(h ^ static_cast<std::uint64_t>(z) * 0x27d4eb2fULL);
}

// A number in [0, 1) from a hash.
inline double unitValue(std::uint64_t hash) { return static_cast<double>(hash >> 11) * (1.0 / 9007199254740992.0); }

// Value noise in [-1, 1] on a unit lattice with smoothstep interpolation.
inline double valueNoise(std::uint64_t seed, double x, double z) {
    double fx = std::floor(x), fz = std::floor(z);
    auto ix = static_cast<std::int64_t>(fx), iz = static_cast<std::int64_t>(fz);
    double tx = x - fx, tz = z - fz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    auto corner = [&](std::int64_t dx, std::int64_t dz) { return unitValue(hashPoint(seed, ix + dx, iz + dz)) * 2 - 1; };
    double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    return top + (bottom - top) * tz;
}

// Fractal noise: `octaves` layers, each of double frequency and half amplitude.
inline double fractalNoise(std::uint64_t seed, double x, double z, int octaves) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(seed + i * 7919, x, z) * amplitude;
        norm += amplitude;
        amplitude *= 0.5;
        x *= 2;
        z *= 2;
    }
    return sum / norm;
}

} // namespace demo
