/*
 * Turns packed palette indices into cell words, either for a whole section at once or for single
 * cells read straight from the words. Whole sections go through the unpackers of PackedArray.h
 * with a callback that looks each index up in `translation`; single cells go through entryAt,
 * which does the same shifts for one index. Both ways must agree on packing, byte order and the
 * fallback to the first slot where the words end. They need at least one slot in `translation` and
 * leave the PackedCells unchanged.
 */
#include "chunk/PackedCells.h"

#include "common/ByteOrder.h"

#include <algorithm>

namespace chunk {

namespace {

// Turns the packing known at run time into a template argument. NonSpanning leaves the switch for
// the last return, so that every path returns a count.
template <typename Emit>
std::size_t unpackWords(const PackedCells& packed, const std::vector<std::int64_t>& words, std::size_t capacity,
                        Emit emit) {
    switch (packed.packing) {
    case Packing::Spanning: return unpackEntries<Packing::Spanning>(words, packed.bits, capacity, emit);
    case Packing::HalfWord: return unpackEntries<Packing::HalfWord>(words, packed.bits, capacity, emit);
    case Packing::NonSpanning: break;
    }
    return unpackEntries<Packing::NonSpanning>(words, packed.bits, capacity, emit);
}

template <typename Emit> std::size_t unpackIn(const PackedCells& packed, std::size_t capacity, Emit emit) {
    if (!packed.wordsReversed) return unpackWords(packed, packed.words, capacity, emit);
    // The bytes are put right in a copy, since `packed` is const; each call on reversed words
    // makes that copy again.
    std::vector<std::int64_t> words(packed.words.size());
    std::transform(packed.words.begin(), packed.words.end(), words.begin(),
                   [](std::int64_t word) { return reverseBytes(word); });
    return unpackWords(packed, words, capacity, emit);
}

// The conversion to unsigned makes the callers' right shifts fill with zeros instead of the sign
// bit.
std::uint64_t wordAt(const PackedCells& packed, std::size_t k) {
    const auto word = static_cast<std::uint64_t>(packed.words[k]);
    return packed.wordsReversed ? reverseBytes(word) : word;
}

// Entry i, as the unpackers read it, or false where the words end: `per` entries to a
// 64-bit word (non-spanning) or to a 32-bit half (half-word). The callers with a width
// known at compile time pass a constant `per`, so that dividing by it multiplies.
inline bool nonSpanningAt(const PackedCells& packed, std::size_t i, unsigned bits, std::size_t per,
                          std::uint64_t& entry) {
    if (i >= packed.words.size() * per) return false;
    // At width 5 a word holds 12 entries, so entry 13 is in word 1 at bit 5.
    entry = wordAt(packed, i / per) >> (i % per * bits) & detail::entryMask(bits);
    return true;
}

inline bool halfWordAt(const PackedCells& packed, std::size_t i, unsigned bits, std::size_t per,
                       std::uint64_t& entry) {
    if (i >= packed.words.size() * 2 * per) return false;
    const std::size_t half = i / per;
    // At width 5 a half holds 6 entries: entry 7 is in half 1, so word 0 is shifted by 32 and then
    // by 5.
    entry = wordAt(packed, half / 2) >> (half % 2 * 32) >> (i % per * bits) & detail::entryMask(bits);
    return true;
}

template <unsigned bits> bool nonSpanningEntry(const PackedCells& packed, std::size_t i, std::uint64_t& entry) {
    return nonSpanningAt(packed, i, bits, 64 / bits, entry);
}

template <unsigned bits> bool halfWordEntry(const PackedCells& packed, std::size_t i, std::uint64_t& entry) {
    return halfWordAt(packed, i, bits, 32 / bits, entry);
}

bool spanningEntry(const PackedCells& packed, std::size_t i, std::uint64_t& entry) {
    const unsigned bits = packed.bits;
    if (i >= packed.words.size() * 64 / bits) return false;
    const std::size_t bit = i * bits;
    const unsigned shift = bit % 64;
    std::uint64_t value = wordAt(packed, bit / 64) >> shift;
    // At width 5, entry 12 starts at bit 60: four bits come from this word and the fifth from the
    // next. The condition implies a shift above 0, so the left shift stays below 64, and the check
    // above guarantees that the next word exists.
    if (shift + bits > 64) value |= wordAt(packed, bit / 64 + 1) << (64 - shift);
    entry = value & detail::entryMask(bits);
    return true;
}

// Any width, dividing at run time: rare and damaged widths.
bool entryOfAnyWidth(const PackedCells& packed, std::size_t i, std::uint64_t& entry) {
    const unsigned bits = packed.bits;
    if (packed.packing == Packing::NonSpanning) return nonSpanningAt(packed, i, bits, 64 / bits, entry);
    return halfWordAt(packed, i, bits, 32 / bits, entry);
}

bool entryAt(const PackedCells& packed, std::size_t i, std::uint64_t& entry) {
    // Comes before the switch because the readers below divide by the width.
    if (packed.bits == 0 || packed.bits > (packed.packing == Packing::HalfWord ? 32u : 64u)) return false;
    switch (packed.packing) {
    case Packing::Spanning: return spanningEntry(packed, i, entry);
    case Packing::HalfWord:
        switch (packed.bits) {
        case 1: return halfWordEntry<1>(packed, i, entry);
        case 2: return halfWordEntry<2>(packed, i, entry);
        case 3: return halfWordEntry<3>(packed, i, entry);
        case 4: return halfWordEntry<4>(packed, i, entry);
        case 5: return halfWordEntry<5>(packed, i, entry);
        case 6: return halfWordEntry<6>(packed, i, entry);
        case 8: return halfWordEntry<8>(packed, i, entry);
        case 16: return halfWordEntry<16>(packed, i, entry);
        default: return entryOfAnyWidth(packed, i, entry);
        }
    case Packing::NonSpanning:
        switch (packed.bits) {
        case 4: return nonSpanningEntry<4>(packed, i, entry);
        case 5: return nonSpanningEntry<5>(packed, i, entry);
        case 6: return nonSpanningEntry<6>(packed, i, entry);
        case 7: return nonSpanningEntry<7>(packed, i, entry);
        case 8: return nonSpanningEntry<8>(packed, i, entry);
        default: return entryOfAnyWidth(packed, i, entry);
        }
    }
    return false;
}

// sameBlockDown for the common widths of non-spanning words, with the entries per word
// known at compile time.
template <unsigned bits>
int sameBlockDownIn(const PackedCells& packed, std::size_t first, std::size_t step, int most, std::uint16_t block) {
    const std::uint32_t* toChunk = packed.translation.data();
    int count = 0;
    // `i` may wrap below zero after the last cell, but `most` then ends the loop before it is
    // used. Indices of these widths are looked up unchecked, relying on translationSlots to give
    // each a slot.
    for (std::size_t i = first; count < most; i -= step) {
        std::uint64_t entry = 0;
        const std::uint32_t cell = nonSpanningEntry<bits>(packed, i, entry) ? toChunk[entry] : toChunk[0];
        if (BlockCell{cell}.block() != block) break;
        ++count;
    }
    return count;
}

}  // namespace

int PackedCells::sameBlockDown(std::size_t first, std::size_t step, int most, std::uint16_t block) const {
    // Limits the count to cells that exist: from 600 in steps of 256 there are 600, 344 and 88,
    // which is 600 / 256 + 1 = 3. A negative `most` becomes 0, and `step` must not be 0.
    most = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(most, 0)), first / step + 1));
    if (packing == Packing::NonSpanning) {
        switch (bits) {
        case 4: return sameBlockDownIn<4>(*this, first, step, most, block);
        case 5: return sameBlockDownIn<5>(*this, first, step, most, block);
        case 6: return sameBlockDownIn<6>(*this, first, step, most, block);
        case 7: return sameBlockDownIn<7>(*this, first, step, most, block);
        case 8: return sameBlockDownIn<8>(*this, first, step, most, block);
        default: break;
        }
    }
    int count = 0;
    while (count < most && BlockCell{cellAt(first - static_cast<std::size_t>(count) * step)}.block() == block) ++count;
    return count;
}

std::uint32_t PackedCells::cellAt(std::size_t i) const {
    std::uint64_t entry = 0;
    // Also taken for the widths entryAt refuses; unpackInto decodes nothing at those and fills
    // with the same slot.
    if (!entryAt(*this, i, entry)) return translation[0];
    if (bits <= widestTranslatedWidth) return translation[entry];
    return translation[std::min<std::uint64_t>(entry, translation.size() - 1)];
}

void PackedCells::unpackInto(Cells cells) const {
    std::size_t decoded = 0;
    const std::uint32_t* toChunk = translation.data();
    if (bits <= widestTranslatedWidth) {
        // Every index of this width has a slot: no range check per cell.
        decoded = unpackIn(*this, cells.size(), [cells, toChunk](std::size_t i, std::uint64_t index) {
            cells[i].word = toChunk[index];
        });
    } else {
        // A palette of 20 entries at width 13 has 21 slots, so index 500 is read as slot 20.
        const std::uint64_t outOfRange = translation.size() - 1;
        decoded = unpackIn(*this, cells.size(), [cells, toChunk, outOfRange](std::size_t i, std::uint64_t index) {
            cells[i].word = toChunk[std::min(index, outOfRange)];
        });
    }
    // At width 0 nothing was decoded, and this fills the whole section.
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(decoded), cells.end(), BlockCell{translation[0]});
}

}  // namespace chunk
