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
//
// A column walks through runs of one block (the water of a sea), compositing the same
// colour again and again. overRepeated gives the result of a whole run at once: it keeps,
// for the last few starting pairs, the results after 1, 2, 3... steps, so that the sea's
// columns, which start from the same colours, each take one lookup instead of a step per
// block.

#include "render/RGBA.h"

#include <array>
#include <bit>
#include <cstdint>

class OverCache {
public:
    // Same value as over(top, bottom, 128). Inline: "blend" asks at every block it passes.
    RGBA over(RGBA top, RGBA bottom) {
        std::uint64_t pair = pairOf(top, bottom);
        Slot& slot = slots_[static_cast<std::size_t>((pair * goldenRatio) >> (64 - slotBits))];
        if (slot.pair != pair) {
            slot.pair = pair;
            slot.result = compute(top, bottom);
        }
        return slot.result;
    }

    // Same value as `times` (at least 1) calls of over() in a row, each compositing
    // `bottom` under the result of the last, the first under `top`.
    RGBA overRepeated(RGBA top, RGBA bottom, int times);

private:
    static constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15u;
    static RGBA compute(RGBA top, RGBA bottom);
    static std::uint64_t pairOf(RGBA top, RGBA bottom) {
        return (std::uint64_t{std::bit_cast<std::uint32_t>(top)} << 32) | std::bit_cast<std::uint32_t>(bottom);
    }

    // The results of compositing one pair's bottom colour 1, 2, ... `known` times.
    struct Run {
        static constexpr int longest = 64;
        std::uint64_t pair = 0;
        int known = 0;
        std::array<RGBA, longest> results{};
    };
    static constexpr int runBits = 2;
    std::array<Run, std::size_t{1} << runBits> runs_{};

    struct Slot {
        std::uint64_t pair = 0;
        RGBA result{};
    };
    static constexpr int slotBits = 4;

    std::array<Slot, std::size_t{1} << slotBits> slots_{};
};
