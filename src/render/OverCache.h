#pragma once
// Remembers recent results of over(top, bottom, 128), the compositing step of "blend".
// A translucent column (water, glass, ice) repeats the same few colour pairs: every
// water column of an ocean chunk starts from the same colour and composites the same
// block colour until the result stops changing. over() is a pure function, so a
// remembered result is the very value it would compute again.
//
// Direct-mapped: each colour pair has one slot, a newer pair takes it over. Sixteen
// slots hold the pairs of a column; a larger table made the renderer measurably slower. Every slot
// starts as the pair (transparent black, transparent black), whose result is transparent
// black, so no slot ever holds a wrong answer.

#include "render/RGBA.h"

#include <array>
#include <bit>
#include <cstdint>

class OverCache {
public:
    // Same value as over(top, bottom, 128). Inline: "blend" asks at every block it passes.
    RGBA over(RGBA top, RGBA bottom) {
        std::uint64_t pair = (std::uint64_t{std::bit_cast<std::uint32_t>(top)} << 32) | std::bit_cast<std::uint32_t>(bottom);
        Slot& slot = slots_[static_cast<std::size_t>((pair * goldenRatio) >> (64 - slotBits))];
        if (slot.pair != pair) {
            slot.pair = pair;
            slot.result = compute(top, bottom);
        }
        return slot.result;
    }

private:
    static constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15u;
    static RGBA compute(RGBA top, RGBA bottom);

    struct Slot {
        std::uint64_t pair = 0;
        RGBA result{};
    };
    static constexpr int slotBits = 4;

    std::array<Slot, std::size_t{1} << slotBits> slots_{};
};
