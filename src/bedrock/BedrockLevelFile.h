#pragma once
// A Bedrock level.dat: an 8-byte header (int32 little-endian storage version, int32
// little-endian body length L) followed by L bytes of little-endian NBT.
//
// readBedrockLevelFile gives the L body bytes, holding an open-file slot while the file is
// open. A body shorter than L is padded with zeros (each zero byte closes one open
// compound, so a slightly cut file may still parse), but never by more than
// maxBedrockLevelPadding bytes, so a damaged length cannot ask for gigabytes. A file that
// cannot be opened, is shorter than its header, or states a negative length gives an
// empty vector.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t maxBedrockLevelPadding = 1 << 20;

std::vector<std::uint8_t> readBedrockLevelFile(const std::string& path);
