#pragma once
// One block of a decoded section, read by the render passes as one 32-bit word:
//   bits  0-15  index into the chunk's palette (names or numeric ids, by its palette kind)
//   bits 16-19  block light 0-15
//   bits 20-23  sky light 0-15
//   bits 24-31  always 0

#include <cstdint>

struct BlockCell {
    static constexpr std::uint32_t blockMask = 0x0000FFFFu;
    static constexpr std::uint32_t blockLightMask = 0x000F0000u;
    static constexpr std::uint32_t skyLightMask = 0x00F00000u;
    static constexpr int blockLightShift = 16;
    static constexpr int skyLightShift = 20;

    std::uint32_t word = 0;

    constexpr std::uint16_t block() const { return static_cast<std::uint16_t>(word & blockMask); }
    constexpr std::uint8_t blockLight() const {
        return static_cast<std::uint8_t>((word & blockLightMask) >> blockLightShift);
    }
    constexpr std::uint8_t skyLight() const {
        return static_cast<std::uint8_t>((word & skyLightMask) >> skyLightShift);
    }

    constexpr void setBlock(std::uint16_t index) { word = (word & ~blockMask) | index; }
    constexpr void setBlockLight(std::uint8_t level) {
        word = (word & ~blockLightMask) | ((std::uint32_t{level} & 0xFu) << blockLightShift);
    }
    constexpr void setSkyLight(std::uint8_t level) {
        word = (word & ~skyLightMask) | ((std::uint32_t{level} & 0xFu) << skyLightShift);
    }

    friend constexpr bool operator==(BlockCell, BlockCell) = default;
};

static_assert(sizeof(BlockCell) == 4, "the render passes read a cell as one 32-bit word");
