#pragma once
// Fixed-width unsigned entries packed into 64-bit words, the storage of block-state
// indices and height maps since 1.13. Entry i of width b is read in one of three packings:
//   spanning (1.13 to 1.15): entry i starts at bit i * b of the stream of words, low bit
//     first; an entry that does not fit in the rest of a word continues in the low bits
//     of the next one;
//   non-spanning (1.16 and later): 64 div b entries per word, entry i in word i div k at
//     bit b * (i mod k); the unused top bits of every word are ignored;
//   half-word (Bedrock's storage layers): the same in 32-bit words, 32 div b entries per
//     word; the 32-bit words are held two to a 64-bit word, the first in its low half.
// Width 64 (32 in half-words) makes every word one entry. The width comes from the array's
// length, so arrays of unexpected length decode to fewer entries, never to reads past their
// end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace chunk {

enum class Packing { Spanning, NonSpanning, HalfWord };

// The entry width for `entries` entries in `words` words: the words' bits per entry,
// rounded down. 0 (an array too short to hold anything) and widths above 64 decode nothing.
constexpr unsigned packedWidth(std::size_t words, std::size_t entries) {
    return static_cast<unsigned>(std::min<std::size_t>(words * 64 / entries, 65));
}

namespace detail {

constexpr std::uint64_t entryMask(unsigned bits) {
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

template <typename Emit>
std::size_t unpackSpanning(std::span<const std::int64_t> words, unsigned bits, std::size_t capacity, Emit& emit) {
    const std::uint64_t mask = entryMask(bits);
    const std::size_t count = std::min(capacity, words.size() * 64 / bits);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * bits;
        const std::size_t word = bit / 64;
        const unsigned shift = bit % 64;
        std::uint64_t entry = static_cast<std::uint64_t>(words[word]) >> shift;
        // The count above keeps every entry's last bit inside the array.
        if (shift + bits > 64) entry |= static_cast<std::uint64_t>(words[word + 1]) << (64 - shift);
        emit(i, entry & mask);
    }
    return count;
}

// Non-spanning at a width known at compile time, so that each word unrolls.
template <unsigned bits, typename Emit>
std::size_t unpackNonSpanning(std::span<const std::int64_t> words, std::size_t capacity, Emit& emit) {
    constexpr std::size_t perWord = 64 / bits;
    constexpr std::uint64_t mask = entryMask(bits);
    const std::size_t count = std::min(capacity, words.size() * perWord);
    const std::size_t wholeWords = count / perWord;
    for (std::size_t word = 0; word < wholeWords; ++word) {
        const auto packed = static_cast<std::uint64_t>(words[word]);
        for (std::size_t k = 0; k < perWord; ++k) emit(word * perWord + k, packed >> (k * bits) & mask);
    }
    for (std::size_t i = wholeWords * perWord; i < count; ++i)
        emit(i, static_cast<std::uint64_t>(words[wholeWords]) >> ((i - wholeWords * perWord) * bits) & mask);
    return count;
}

template <typename Emit>
std::size_t unpackNonSpanning(std::span<const std::int64_t> words, unsigned bits, std::size_t capacity, Emit& emit) {
    switch (bits) {
    case 1: return unpackNonSpanning<1>(words, capacity, emit);
    case 2: return unpackNonSpanning<2>(words, capacity, emit);
    case 3: return unpackNonSpanning<3>(words, capacity, emit);
    case 4: return unpackNonSpanning<4>(words, capacity, emit);
    case 5: return unpackNonSpanning<5>(words, capacity, emit);
    case 6: return unpackNonSpanning<6>(words, capacity, emit);
    case 7: return unpackNonSpanning<7>(words, capacity, emit);
    case 8: return unpackNonSpanning<8>(words, capacity, emit);
    case 9: return unpackNonSpanning<9>(words, capacity, emit);
    case 10: return unpackNonSpanning<10>(words, capacity, emit);
    case 11: return unpackNonSpanning<11>(words, capacity, emit);
    case 12: return unpackNonSpanning<12>(words, capacity, emit);
    default: break;
    }
    // Wider entries occur only in damaged arrays.
    const std::uint64_t mask = entryMask(bits);
    const std::size_t perWord = 64 / bits;
    const std::size_t count = std::min(capacity, words.size() * perWord);
    for (std::size_t i = 0; i < count; ++i) {
        const auto packed = static_cast<std::uint64_t>(words[i / perWord]);
        emit(i, packed >> (i % perWord * bits) & mask);
    }
    return count;
}

// Entries `first` up to `count` of a half-word packing, one by one: entry i lies in 32-bit
// word i div k.
template <typename Emit>
void unpackHalfWordsFrom(std::span<const std::int64_t> words, unsigned bits, std::size_t first, std::size_t count,
                         Emit& emit) {
    const std::uint64_t mask = entryMask(bits);
    const std::size_t perHalf = 32 / bits;
    for (std::size_t i = first; i < count; ++i) {
        const std::size_t half = i / perHalf;
        const auto packed = static_cast<std::uint64_t>(words[half / 2]) >> (half % 2 * 32);
        emit(i, packed >> (i % perHalf * bits) & mask);
    }
}

// Half-word packing at a width known at compile time, so that each word unrolls.
template <unsigned bits, typename Emit>
std::size_t unpackHalfWords(std::span<const std::int64_t> words, std::size_t capacity, Emit& emit) {
    constexpr std::size_t perHalf = 32 / bits;
    constexpr std::uint64_t mask = entryMask(bits);
    const std::size_t count = std::min(capacity, words.size() * 2 * perHalf);
    const std::size_t wholeWords = count / (2 * perHalf);
    for (std::size_t word = 0; word < wholeWords; ++word) {
        const auto packed = static_cast<std::uint64_t>(words[word]);
        for (std::size_t k = 0; k < perHalf; ++k) emit(word * 2 * perHalf + k, packed >> (k * bits) & mask);
        for (std::size_t k = 0; k < perHalf; ++k)
            emit(word * 2 * perHalf + perHalf + k, packed >> (32 + k * bits) & mask);
    }
    unpackHalfWordsFrom(words, bits, wholeWords * 2 * perHalf, count, emit);
    return count;
}

template <typename Emit>
std::size_t unpackHalfWords(std::span<const std::int64_t> words, unsigned bits, std::size_t capacity, Emit& emit) {
    switch (bits) {
    case 1: return unpackHalfWords<1>(words, capacity, emit);
    case 2: return unpackHalfWords<2>(words, capacity, emit);
    case 3: return unpackHalfWords<3>(words, capacity, emit);
    case 4: return unpackHalfWords<4>(words, capacity, emit);
    case 5: return unpackHalfWords<5>(words, capacity, emit);
    case 6: return unpackHalfWords<6>(words, capacity, emit);
    case 8: return unpackHalfWords<8>(words, capacity, emit);
    case 16: return unpackHalfWords<16>(words, capacity, emit);
    default: break;
    }
    // Other widths are rare or damaged.
    const std::size_t count = std::min(capacity, words.size() * 2 * (32 / bits));
    unpackHalfWordsFrom(words, bits, 0, count, emit);
    return count;
}

}  // namespace detail

// Calls emit(i, entry) for the entries 0, 1, ... that `words` holds at width `bits`, at
// most `capacity` of them, and returns how many it emitted.
template <Packing packing, typename Emit>
std::size_t unpackEntries(std::span<const std::int64_t> words, unsigned bits, std::size_t capacity, Emit&& emit) {
    if (bits == 0 || bits > (packing == Packing::HalfWord ? 32 : 64)) return 0;
    if constexpr (packing == Packing::Spanning) return detail::unpackSpanning(words, bits, capacity, emit);
    else if constexpr (packing == Packing::HalfWord) return detail::unpackHalfWords(words, bits, capacity, emit);
    else return detail::unpackNonSpanning(words, bits, capacity, emit);
}

}  // namespace chunk
