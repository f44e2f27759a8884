#pragma once
// Packed sections to be filled again once the chunk that held them is gone. A thread that
// decodes chunk after chunk keeps one pool: each chunk's packed sections then reuse the
// words and translations of the chunk before, instead of allocating two vectors and the
// section itself anew for each of the dozen or so sections a chunk has.
//
// A section goes back to the pool when nothing but the pool holds it any more, so a chunk
// kept alive keeps its sections as they are. The pool keeps at most `capacity` sections;
// past that, sections are made fresh and not kept.

#include "chunk/PackedCells.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace chunk {

class PackedCellsPool {
public:
    // Enough for the sections of the tallest chunks (a world 4064 blocks high has 254).
    static constexpr std::size_t capacity = 256;

    // A section nothing else holds, with whatever its vectors held before.
    std::shared_ptr<PackedCells> take();

    std::size_t size() const { return kept.size(); }

private:
    std::vector<std::shared_ptr<PackedCells>> kept;
    std::size_t next = 0; // where the search for a free section starts
};

}  // namespace chunk
