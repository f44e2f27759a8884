#pragma once
// Writes deflate bits onto the end of a byte vector, least significant first, as RFC 1951
// orders them. Whole bytes go to the vector 32 bits at a time; the vector is trimmed to
// what was written when the writer goes, so nothing else may write to it meanwhile. A
// caller ends its bits on a byte boundary (an empty stored block) before it lets the
// writer go: bits short of a byte are dropped.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out(out), size(out.size()) {}
    ~BitWriter() {
        while (used >= 8) putByte();
        out.resize(size);
    }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    // The low `count` bits of `value` (at most 32 of them; the rest of `value` is zero).
    void bits(std::uint32_t value, int count) {
        buffer |= static_cast<std::uint64_t>(value) << used;
        used += count;
        if (used >= 32) putWord();
    }
    // An empty stored block that is not the last: it ends the bits on a byte boundary.
    void alignWithEmptyStoredBlock() {
        bits(0b000, 3);
        alignToByte();
        bits(0xFFFF0000u, 32); // LEN 0, NLEN its complement
    }

    // The low `count` bits of `value` in the other order.
    static std::uint32_t reversed(std::uint32_t value, int count) {
        std::uint32_t result = 0;
        for (int i = 0; i < count; ++i) result |= ((value >> i) & 1u) << (count - 1 - i);
        return result;
    }

private:
    // Makes room for `bytes` more bytes after the written ones.
    void room(std::size_t bytes) {
        if (out.size() - size < bytes) out.resize(std::max(out.size() * 2, size + bytes + 64));
    }
    void alignToByte() {
        if (used % 8 != 0) bits(0, 8 - used % 8);
    }
    void putWord() {
        room(4);
        for (int i = 0; i < 4; ++i) out[size++] = static_cast<std::uint8_t>(buffer >> (8 * i));
        buffer >>= 32;
        used -= 32;
    }
    void putByte() {
        room(1);
        out[size++] = static_cast<std::uint8_t>(buffer);
        buffer >>= 8;
        used -= 8;
    }

    std::vector<std::uint8_t>& out;
    std::size_t size; // bytes written, the vector's own ones included
    std::uint64_t buffer = 0;
    int used = 0;
};
