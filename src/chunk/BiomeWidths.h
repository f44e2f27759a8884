#pragma once
// The widths packed biome indices come in (1-6, 8 and 16 bits), turned into compile-time
// constants: code over packed words unrolls and divides by a constant when its width is
// fixed.

#include <type_traits>

// Returns visit(std::integral_constant<unsigned, bits>{}) for a width biomes are packed in,
// else `otherwise`.
template <typename Result, typename Visit> Result withBiomeWidth(unsigned bits, Visit&& visit, Result otherwise) {
    switch (bits) {
    case 1: return visit(std::integral_constant<unsigned, 1>{});
    case 2: return visit(std::integral_constant<unsigned, 2>{});
    case 3: return visit(std::integral_constant<unsigned, 3>{});
    case 4: return visit(std::integral_constant<unsigned, 4>{});
    case 5: return visit(std::integral_constant<unsigned, 5>{});
    case 6: return visit(std::integral_constant<unsigned, 6>{});
    case 8: return visit(std::integral_constant<unsigned, 8>{});
    case 16: return visit(std::integral_constant<unsigned, 16>{});
    default: return otherwise;
    }
}
