#pragma once
// A non-owning view of constant bytes: a start pointer and a length. It never frees what
// it points at and is valid only while the buffer behind it lives.

#include <cstddef>
#include <cstdint>
#include <vector>

class VectorView {
public:
    VectorView() = default;
    VectorView(const std::uint8_t* start, std::size_t length) : start(start), length(length) {}
    VectorView(const std::vector<std::uint8_t>& bytes) // NOLINT(google-explicit-constructor)
        : start(bytes.data()), length(bytes.size()) {}

    const std::uint8_t* data() const { return start; }
    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    const std::uint8_t* begin() const { return start; }
    const std::uint8_t* end() const { return start + length; }
    std::uint8_t operator[](std::size_t index) const { return start[index]; }

    // The bytes [offset, offset + count), clamped to the view.
    VectorView slice(std::size_t offset, std::size_t count) const {
        if (offset > length) return {start + length, 0};
        if (count > length - offset) count = length - offset;
        return {start + offset, count};
    }

private:
    const std::uint8_t* start = nullptr;
    std::size_t length = 0;
};
