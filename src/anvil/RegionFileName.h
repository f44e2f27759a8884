#pragma once
// Region files are named "r.X.Z.mca" after the region's coordinates (decimal, with a
// minus sign when negative).
//
// A folder's file names are read leniently, as the game's tools do: a name longer than
// three characters that begins with "r" or ends with ".mca" and has three dots gives the
// numbers between the first and second and between the second and third dot, each read
// like a standard string-to-int conversion (leading blanks and a sign allowed, stopping at
// the first non-digit). So "r.1.2.mca.bak" and "x.3.4.mca" name regions (1, 2) and (3, 4);
// either way the region then opens "r.X.Z.mca".

#include <cstdint>
#include <string>
#include <string_view>

std::string regionFileName(std::int32_t x, std::int32_t z);

bool parseRegionFileName(std::string_view name, std::int32_t& x, std::int32_t& z);

// The game's world border stops at 30,000,000 blocks from the origin: 1,875,000 chunks or
// 58,594 regions. A name with coordinates beyond that is no region of a world (and would
// overflow the arithmetic of chunk and pixel positions).
inline constexpr std::int32_t maxRegionCoordinate = 58594;
bool isRegionInsideWorld(std::int32_t x, std::int32_t z);
