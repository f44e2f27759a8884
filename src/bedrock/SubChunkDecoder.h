#pragma once
// Turns the sub-chunk records of a Bedrock chunk (record tag 47) into sections of the
// shared chunk model. Byte 0 of a record is its format version:
//
//   0, 2-7  numeric: bytes 1-4096 one block id per block, bytes 4097-6144 the 4-bit data
//           values (block i in the low nibble of byte i/2 when i is even, else the high one)
//   1       one storage layer from byte 1
//   8       byte 1 the number of storage layers, layers from byte 2
//   9       byte 1 the number of layers, byte 2 the sub-chunk's own index (signed), layers
//           from byte 3
//   10+     not decoded
//
// A storage layer: a header byte (bit 0 set: runtime ids, never stored on disk; bits 1-7
// the bits per block b), then for b > 0 W little-endian 32-bit words with B = 32 / b
// blocks each (W = ceil(4096 / B), block i at bit b * (i mod B) of word i / B, the top
// bits unused), a little-endian uint32 palette count N and N little-endian NBT compounds
// with the block's "name" and "states". A layer of b = 0 is uniform: no words, no count,
// exactly one compound.
//
// Blocks are numbered x * 256 + z * 16 + y, the X-major order of SectionOrder::XZY. The
// first layer gives the section's blocks; the names of later layers (water in a
// waterlogged block) join the chunk palette only. A sub-chunk that already has a section
// keeps it.

#include "bedrock/BlockVariants.h"
#include "chunk/Chunk.h"
#include "chunk/NameIndex.h"
#include "common/VectorView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace bedrock {

// A chunk's block names to their index in its palette, kept for the chunk's records of
// one load, so that a name met again takes the index it got the first time.
using NameDictionary = chunk::NameIndex;

// The current block name of the palette compounds a load has met, by their bytes: the
// same few hundred compounds recur in every chunk, and looking their bytes up is much
// cheaper than parsing them again.
class PaletteNames {
public:
    const std::string* find(VectorView compound) const;
    void add(VectorView compound, std::string name);

private:
    static constexpr std::size_t maxCompounds = 4096;
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };
    std::unordered_map<std::string, std::string, BytesHash, std::equal_to<>> names;
};

class SubChunkDecoder {
public:
    // `variants` (may be null) gives old family names their current names; `known` (may
    // be null) keeps the names of compounds met before.
    SubChunkDecoder(Chunk& chunk, NameDictionary& dictionary, const BlockVariants* variants,
                    PaletteNames* known = nullptr)
        : chunk(chunk), dictionary(dictionary), variants(variants), known(known) {}

    // `keyIndex` is the sub-chunk index of the record's key. False with `error` when the
    // record, or part of it, could not be decoded; sections added before that stay.
    bool decode(std::int8_t keyIndex, VectorView value);

    std::string error;

private:
    bool decodeNumeric(std::int8_t y, VectorView value);
    bool decodeLayers(std::int8_t y, VectorView value, std::size_t start, unsigned layerCount);
    // The current name of the palette compound at the start of `bytes`, and the bytes it
    // takes; -1 with `error` when it cannot be read.
    std::int64_t readPaletteName(VectorView bytes, std::string& name);

    Chunk& chunk;
    NameDictionary& dictionary;
    const BlockVariants* variants;
    PaletteNames* known;
};

} // namespace bedrock
