#pragma once
// Reads LevelDB's encoded numbers from a bounded range of bytes. Every read checks the
// bytes left first and returns false, without moving, when they are too few; a caller
// never reads past the range it was given.
//   varint: little-endian base 128, low 7 bits first, the high bit set on every byte but
//           the last (at most 5 bytes for 32 bits, 10 for 64)
//   fixed:  little-endian, 2, 4 or 8 bytes

#include "common/ByteOrder.h"
#include "common/VectorView.h"

#include <cstddef>
#include <cstdint>

namespace LevelDB {

class ByteCursor {
public:
    explicit ByteCursor(VectorView range) : at(range.begin()), stop(range.end()) {}

    std::size_t remaining() const { return static_cast<std::size_t>(stop - at); }
    bool atEnd() const { return at == stop; }

    bool varint32(std::uint32_t& value) {
        std::uint64_t wide = 0;
        const std::uint8_t* start = at;
        if (!varint(wide, 5) || wide > UINT32_MAX) {
            at = start;
            return false;
        }
        value = static_cast<std::uint32_t>(wide);
        return true;
    }

    bool varint64(std::uint64_t& value) { return varint(value, 10); }

    bool byte(std::uint8_t& value) {
        if (at == stop) return false;
        value = *at++;
        return true;
    }

    template <typename T> bool fixed(T& value) {
        if (remaining() < sizeof(T)) return false;
        value = loadLittleEndian<T>(at);
        at += sizeof(T);
        return true;
    }

    // The next `count` bytes as a view.
    bool bytes(std::uint64_t count, VectorView& view) {
        if (count > remaining()) return false;
        view = VectorView(at, static_cast<std::size_t>(count));
        at += count;
        return true;
    }

    // A varint length followed by that many bytes.
    bool lengthPrefixed(VectorView& view) {
        const std::uint8_t* start = at;
        std::uint32_t length = 0;
        if (varint32(length) && bytes(length, view)) return true;
        at = start;
        return false;
    }

private:
    bool varint(std::uint64_t& value, int maxBytes) {
        std::uint64_t result = 0;
        const std::uint8_t* next = at;
        for (int shift = 0, count = 0; count < maxBytes && next != stop; shift += 7, ++count) {
            std::uint8_t piece = *next++;
            result |= static_cast<std::uint64_t>(piece & 0x7F) << shift;
            if ((piece & 0x80) == 0) {
                value = result;
                at = next;
                return true;
            }
        }
        return false;
    }

    const std::uint8_t* at;
    const std::uint8_t* stop;
};

} // namespace LevelDB
