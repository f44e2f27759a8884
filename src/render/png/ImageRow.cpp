/*
 * Records the stretches handed out and puts off sorting and joining them until filled needs it;
 * `joined` tells whether the list is already in order with gaps between.
 */
#include "render/png/ImageRow.h"

#include <algorithm>

RGBA* ImageRow::pixels(std::uint32_t x, std::uint32_t count) {
    x = std::min(x, width());
    count = std::min(count, width() - x);
    if (count > 0) {
        // Strictly less, because touching stretches must merge: 0-16 followed by 16-32 becomes
        // 0-32 in filled.
        joined = joined && (spans.empty() || spans.back().second < x);
        spans.emplace_back(x, x + count);
    }
    return row.data() + x;
}

const std::vector<ImageRow::Span>& ImageRow::filled() {
    if (joined) return spans;
    std::sort(spans.begin(), spans.end());
    std::size_t kept = 0;
    for (const Span& span : spans) {
        // Joins in place, as kept never overtakes the span being read.
        if (kept > 0 && span.first <= spans[kept - 1].second)
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        else
            spans[kept++] = span;
    }
    spans.resize(kept);
    joined = true;
    return spans;
}

void ImageRow::clear() {
    for (const Span& span : spans) std::fill(row.begin() + span.first, row.begin() + span.second, RGBA{});
    spans.clear();
    joined = true;
}
