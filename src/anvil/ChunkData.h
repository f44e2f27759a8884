#pragma once
// One chunk record cut out of a region file: its absolute coordinates, the record's
// length field, its compression byte and a view of the payload.
//
// The view points into `storage`, which the record shares with its region (or, for an
// external chunk, owns alone): the bytes stay valid for as long as the ChunkData lives,
// whatever happens to the region, and are freed when the last record of a region that
// has let go of them is gone.

#include "common/VectorView.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ChunkData {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::uint32_t length = 0;       // the record's length field: payload + compression byte
    std::uint8_t compression = 255; // see ChunkCompression.h
    VectorView data;                // the compressed payload
    std::shared_ptr<const void> storage;
};
