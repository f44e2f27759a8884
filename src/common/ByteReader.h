#pragma once
// Reads bytes and numbers front to back from a view, in either byte order. Every read
// checks the bytes left first; one that does not fit fails and moves nothing.

#include "common/ByteOrder.h"
#include "common/VectorView.h"

#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(VectorView bytes, bool bigEndian) : bytes(bytes), bigEndian(bigEndian) {}

    bool byte(std::uint8_t& value) {
        if (at >= bytes.size()) return false;
        value = bytes[at++];
        return true;
    }
    template <typename T> bool number(T& value) {
        if (left() < sizeof(T)) return false;
        value = loadNumber<T>(bytes.data() + at, bigEndian);
        at += sizeof(T);
        return true;
    }
    bool skip(std::uint64_t count) {
        if (count > left()) return false;
        at += static_cast<std::size_t>(count);
        return true;
    }

    std::size_t offset() const { return at; }
    std::size_t left() const { return bytes.size() - at; }
    // The bytes not read yet.
    VectorView rest() const { return bytes.slice(at, left()); }

private:
    VectorView bytes;
    bool bigEndian;
    std::size_t at = 0;
};
