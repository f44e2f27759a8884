#pragma once
// One pixel row of a picture while it is produced. The row starts wholly transparent; the
// producer asks for the stretches it fills, and the encoder treats everything else as
// transparent without looking at it, so a wide picture that is mostly empty costs only
// what its filled stretches cost.

#include "render/RGBA.h"

#include <cstdint>
#include <utility>
#include <vector>

class ImageRow {
public:
    // A filled stretch: pixels [begin, end).
    using Span = std::pair<std::uint32_t, std::uint32_t>;

    explicit ImageRow(std::uint32_t width) : row(width) {}

    std::uint32_t width() const { return static_cast<std::uint32_t>(row.size()); }
    // Pixels x .. x + count - 1, transparent until written; the stretch is cut at the end
    // of the row. Stretches may be asked for in any order and may overlap.
    RGBA* pixels(std::uint32_t x, std::uint32_t count);
    RGBA* all() { return pixels(0, width()); }

    // The stretches asked for, sorted and joined where they touch or overlap.
    const std::vector<Span>& filled();
    const RGBA* data() const { return row.data(); }
    // Makes the row wholly transparent again, touching only the stretches asked for.
    void clear();

private:
    std::vector<RGBA> row;
    std::vector<Span> spans;
    bool joined = true;
};
