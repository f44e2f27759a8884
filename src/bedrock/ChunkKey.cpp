/*
 * Tells chunk record keys from others by length and tag, and writes the output key only once every
 * check has passed.
 */
#include "bedrock/ChunkKey.h"

#include "common/ByteOrder.h"

namespace bedrock {

bool parseChunkKey(VectorView userKey, ChunkKey& key) {
    const std::size_t length = userKey.size();
    if (length != 9 && length != 10 && length != 13 && length != 14) return false;
    const bool hasDimension = length >= 13;
    const std::size_t tagAt = hasDimension ? 12 : 8;
    const std::uint8_t tag = userKey[tagAt];
    // A 10-byte key has its tag at 8, and 10 == 8 + 2 means one index byte follows; a 9-byte key
    // ends with its tag.
    const bool hasSubChunk = length == tagAt + 2;
    if (!isChunkTag(tag) || hasSubChunk != (tag == SubChunkPrefixTag)) return false;

    key.x = loadLittleEndian<std::int32_t>(userKey.data());
    key.z = loadLittleEndian<std::int32_t>(userKey.data() + 4);
    key.dimension = hasDimension ? loadLittleEndian<std::int32_t>(userKey.data() + 8) : 0;
    key.tag = tag;
    key.subChunk = hasSubChunk ? userKey[tagAt + 1] : 255;
    return true;
}

} // namespace bedrock
