#pragma once
// One slot of a region file's header. Location (4 bytes): a 24-bit big-endian offset in
// 4096-byte sectors from the start of the file, then the sector count. Offsets 0 and 1
// are the header itself and mean "no chunk". Slot i is the chunk at (i mod 32, i div 32)
// inside the region.

#include <cstdint>

struct RegionEntry {
    std::int32_t index = 0;      // 0 to 1023
    std::uint32_t location = 0;  // bits 0-23 sector offset, bits 24-31 sector count
    std::uint32_t timestamp = 0; // seconds since 1970 of the chunk's last save

    std::uint32_t sectorOffset() const { return location & 0xFFFFFF; }
    std::uint32_t sectorCount() const { return location >> 24; }
    bool present() const { return sectorOffset() >= 2; }
};

inline constexpr int regionEntryIndex(int chunkX, int chunkZ) { return (chunkZ & 31) * 32 + (chunkX & 31); }
