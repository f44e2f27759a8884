#include "bedrock/ChunkRanges.h"

#include <algorithm>

namespace bedrock {

namespace {

void appendLittleEndian(std::string& bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// The first `length` bytes of the key (all of it when shorter).
std::string_view truncated(VectorView key, std::size_t length) {
    return {reinterpret_cast<const char*>(key.data()), std::min(length, key.size())};
}

} // namespace

ChunkRanges::ChunkRanges(PositionSet chunks, std::int32_t dimension) : chunks(std::move(chunks)), dimension(dimension) {
    for (glm::ivec2 position : this->chunks) {
        std::string prefix;
        appendLittleEndian(prefix, position.x);
        appendLittleEndian(prefix, position.y);
        if (dimension != 0) appendLittleEndian(prefix, dimension);
        prefixes.push_back(std::move(prefix));
    }
    std::sort(prefixes.begin(), prefixes.end());
}

// A key with prefix p lies between `lowest` and `highest` only when p lies between their
// first |p| bytes; the converse need not hold, so a block may be read in vain but is
// never missed.
bool ChunkRanges::mayHold(VectorView lowest, VectorView highest) const {
    if (prefixes.empty()) return false;
    const std::size_t length = prefixes.front().size();
    auto first = std::lower_bound(prefixes.begin(), prefixes.end(), truncated(lowest, length));
    return first != prefixes.end() && std::string_view(*first) <= truncated(highest, length);
}

} // namespace bedrock
