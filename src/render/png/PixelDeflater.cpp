#include "render/png/PixelDeflater.h"

#include "render/png/BitWriter.h"
#include "render/png/HuffmanCode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t shortestMatch = 3;
constexpr std::size_t longestMatch = 258;
constexpr std::size_t longestDistance = 32768;
// Where the repeats of a map picture are: runs of one pixel, of one byte, of two pixels.
constexpr std::size_t matchDistances[] = {4, 1, 8};
// Symbols per block: enough that a block's own codes pay for their description.
constexpr std::size_t blockSymbols = std::size_t{1} << 15;
constexpr std::uint16_t endOfBlock = 256;
constexpr std::size_t longestMatchSymbol = 285;
constexpr int longestCode = 15;
constexpr int longestCodeLengthCode = 7;

// The length symbols 257..285 (RFC 1951, 3.2.5): the first length of each and its extra bits.
constexpr std::uint16_t lengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t lengthExtraBits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The distance symbols 0..29: the first distance of each and its extra bits.
constexpr std::uint16_t distanceBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                          33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t distanceExtraBits[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the lengths of the code-length code.
constexpr std::uint8_t codeLengthOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Index of the last entry of `table` (ascending) at or below `value`.
template <std::size_t size> constexpr std::size_t symbolFor(const std::uint16_t (&base)[size], std::size_t value) {
    return static_cast<std::size_t>(std::upper_bound(std::begin(base), std::end(base), value) - std::begin(base)) - 1;
}

// Length symbol (0-based above 256) by match length.
struct LengthSymbols {
    std::array<std::uint8_t, longestMatch + 1> byLength{};
    constexpr LengthSymbols() {
        for (std::size_t length = shortestMatch; length <= longestMatch; ++length)
            byLength[length] = static_cast<std::uint8_t>(symbolFor(lengthBase, length));
    }
};
constexpr LengthSymbols lengthSymbols;

// Distance symbol by distance; the near ones, which the coder uses, from a table.
constexpr std::uint8_t nearDistanceSymbols[] = {0, 0, 1, 2, 3, 4, 4, 5, 5};
std::size_t distanceSymbol(std::size_t distance) {
    return distance < std::size(nearDistanceSymbols) ? nearDistanceSymbols[distance] : symbolFor(distanceBase, distance);
}

// Which of the eight bytes loaded into `difference` (not zero) is the first that differs.
int firstDifferentByte(std::uint64_t difference) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(difference) / 8;
    else return std::countl_zero(difference) / 8;
}

// How many bytes from `a` on equal those from `b` on, up to `most`.
std::size_t sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
    std::size_t same = 0;
    while (same + 8 <= most) {
        std::uint64_t x, y;
        std::memcpy(&x, a + same, 8);
        std::memcpy(&y, b + same, 8);
        if (x != y) return same + static_cast<std::size_t>(firstDifferentByte(x ^ y));
        same += 8;
    }
    while (same < most && a[same] == b[same]) ++same;
    return same;
}

// Whether the bytes at `a` and `b` agree for a repeat's shortest length, when `most` allows one.
bool startsAlike(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
    return most >= shortestMatch && a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The fixed codes of RFC 1951, 3.2.6.
const HuffmanCode& fixedLiteralLengthCode() {
    static const HuffmanCode code = [] {
        std::vector<std::uint8_t> lengths(288, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        return HuffmanCode::fromLengths(std::move(lengths));
    }();
    return code;
}
const HuffmanCode& fixedDistanceCode() {
    static const HuffmanCode code = HuffmanCode::fromLengths(std::vector<std::uint8_t>(30, 5));
    return code;
}

// The code lengths of a dynamic block's two codes, run-length coded with the code-length
// symbols 16 (repeat the previous length 3-6 times), 17 (3-10 zeros) and 18 (11-138 zeros).
struct CodeLengthRun {
    std::uint8_t symbol;
    std::uint8_t extra;
};
std::vector<CodeLengthRun> codeLengthRuns(const std::vector<std::uint8_t>& lengths) {
    std::vector<CodeLengthRun> runs;
    for (std::size_t at = 0; at < lengths.size();) {
        const std::uint8_t length = lengths[at];
        std::size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == length) ++run;
        at += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                runs.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)});
            if (run >= 3) runs.push_back({17, static_cast<std::uint8_t>(run - 3)}), run = 0;
        } else {
            runs.push_back({length, 0});
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6))
                runs.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)});
        }
        for (; run > 0; --run) runs.push_back({length, 0});
    }
    return runs;
}

int codeLengthExtraBits(std::uint8_t symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

// A block's own codes and the header that describes them.
struct DynamicCodes {
    HuffmanCode literalLength;
    HuffmanCode distance;
    HuffmanCode codeLength;
    std::vector<CodeLengthRun> runs;
    std::size_t literalLengthCount; // lengths sent of each code
    std::size_t distanceCount;
    std::size_t codeLengthCount;

    DynamicCodes(std::span<const std::uint32_t> literalLengthCounts, std::span<const std::uint32_t> distanceCounts)
        : literalLength(HuffmanCode::fromFrequencies(literalLengthCounts, longestCode)),
          distance(HuffmanCode::fromFrequencies(distanceCounts, longestCode)) {
        literalLengthCount = std::max<std::size_t>(257, usedLength(literalLength.lengths));
        distanceCount = std::max<std::size_t>(1, usedLength(distance.lengths));
        std::vector<std::uint8_t> all(literalLength.lengths.begin(), literalLength.lengths.begin() + literalLengthCount);
        all.insert(all.end(), distance.lengths.begin(), distance.lengths.begin() + distanceCount);
        runs = codeLengthRuns(all);
        std::array<std::uint32_t, 19> counts{};
        for (const CodeLengthRun& run : runs) ++counts[run.symbol];
        // A code-length code must be complete, which takes two symbols at least.
        codeLength = HuffmanCode::fromFrequencies(counts, longestCodeLengthCode, 2);
        codeLengthCount = 19;
        while (codeLengthCount > 4 && codeLength.lengths[codeLengthOrder[codeLengthCount - 1]] == 0) --codeLengthCount;
    }

    std::uint64_t headerBits() const {
        std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * codeLengthCount;
        for (const CodeLengthRun& run : runs) bits += codeLength.lengths[run.symbol] + codeLengthExtraBits(run.symbol);
        return bits;
    }
    void putHeader(BitWriter& writer) const {
        writer.bits(0b100, 3); // not the last block, own codes
        writer.bits(static_cast<std::uint32_t>(literalLengthCount - 257), 5);
        writer.bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
        writer.bits(static_cast<std::uint32_t>(codeLengthCount - 4), 4);
        for (std::size_t i = 0; i < codeLengthCount; ++i) writer.bits(codeLength.lengths[codeLengthOrder[i]], 3);
        for (const CodeLengthRun& run : runs) {
            writer.bits(codeLength.codes[run.symbol], codeLength.lengths[run.symbol]);
            writer.bits(run.extra, codeLengthExtraBits(run.symbol));
        }
    }

private:
    static std::size_t usedLength(const std::vector<std::uint8_t>& lengths) {
        std::size_t used = lengths.size();
        while (used > 0 && lengths[used - 1] == 0) --used;
        return used;
    }
};

// `count` times the longest match one byte back, several to a write: it has no extra bits.
void putLongestMatchesOneBack(BitWriter& writer, std::size_t count, const HuffmanCode& literalLength,
                              const HuffmanCode& distance) {
    const int bits = literalLength.lengths[longestMatchSymbol] + distance.lengths[0];
    const std::uint32_t one = literalLength.codes[longestMatchSymbol] | std::uint32_t{distance.codes[0]} << literalLength.lengths[longestMatchSymbol];
    const int perWrite = 32 / bits;
    std::uint32_t several = 0;
    for (int i = 0; i < perWrite; ++i) several |= one << (i * bits);
    for (; count >= static_cast<std::size_t>(perWrite); count -= static_cast<std::size_t>(perWrite)) writer.bits(several, perWrite * bits);
    for (; count > 0; --count) writer.bits(one, bits);
}

void putSymbols(BitWriter& writer, const std::vector<PixelDeflater::Symbol>& symbols, const HuffmanCode& literalLength,
                const HuffmanCode& distance) {
    for (const PixelDeflater::Symbol& symbol : symbols) {
        if (symbol.distance == PixelDeflater::repeatedZeroRun) {
            putLongestMatchesOneBack(writer, symbol.lengthOrLiteral, literalLength, distance);
            continue;
        }
        if (symbol.distance == 0) {
            writer.bits(literalLength.codes[symbol.lengthOrLiteral], literalLength.lengths[symbol.lengthOrLiteral]);
            continue;
        }
        const std::size_t length = lengthSymbols.byLength[symbol.lengthOrLiteral];
        writer.bits(literalLength.codes[257 + length], literalLength.lengths[257 + length]);
        writer.bits(symbol.lengthOrLiteral - lengthBase[length], lengthExtraBits[length]);
        const std::size_t far = distanceSymbol(symbol.distance);
        writer.bits(distance.codes[far], distance.lengths[far]);
        writer.bits(symbol.distance - distanceBase[far], distanceExtraBits[far]);
    }
    writer.bits(literalLength.codes[endOfBlock], literalLength.lengths[endOfBlock]);
}

} // namespace

void PixelDeflater::codeBlock() {
    ++literalLengthCounts[endOfBlock];
    const DynamicCodes own(literalLengthCounts, distanceCounts);
    const std::uint64_t ownBits = own.headerBits() + own.literalLength.bitsFor(literalLengthCounts) +
                                  own.distance.bitsFor(distanceCounts);
    const std::uint64_t fixedBits = 3 + fixedLiteralLengthCode().bitsFor(literalLengthCounts) +
                                    fixedDistanceCode().bitsFor(distanceCounts);
    if (ownBits < fixedBits) {
        own.putHeader(writer);
        putSymbols(writer, symbols, own.literalLength, own.distance);
    } else {
        writer.bits(0b010, 3); // not the last block, fixed codes
        putSymbols(writer, symbols, fixedLiteralLengthCode(), fixedDistanceCode());
    }
    symbols.clear();
    literalLengthCounts.fill(0);
    distanceCounts.fill(0);
}

PixelDeflater::PixelDeflater(std::vector<std::uint8_t>& out, std::size_t rowLength)
    : writer(out), rowLength(rowLength <= longestDistance ? rowLength : 0) {
    symbols.reserve(blockSymbols);
}

void PixelDeflater::addSymbol(Symbol symbol) {
    symbols.push_back(symbol);
    if (symbols.size() == blockSymbols) codeBlock();
}

void PixelDeflater::addMatch(std::size_t length, std::size_t distance) {
    ++literalLengthCounts[257 + lengthSymbols.byLength[length]];
    ++distanceCounts[distanceSymbol(distance)];
    addSymbol({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
}

void PixelDeflater::add(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
        const std::size_t most = std::min(longestMatch, size - at);
        std::size_t length = 0, distance = 0;
        auto consider = [&](std::size_t back) {
            if (back == 0 || back > at || !startsAlike(data + at, data + at - back, most)) return;
            const std::size_t same = sameBytes(data + at, data + at - back, most);
            if (same > length) length = same, distance = back;
        };
        for (std::size_t back : matchDistances) {
            consider(back);
            if (length == most) break;
        }
        if (length < shortestMatch) consider(rowLength);
        if (length >= shortestMatch) {
            addMatch(length, distance);
            at += length;
        } else {
            ++literalLengthCounts[data[at]];
            addSymbol({data[at], 0});
            ++at;
        }
    }
}

void PixelDeflater::addZeros(std::size_t count) {
    if (count == 0) return;
    // A literal zero first: the byte before the run may be anything.
    ++literalLengthCounts[0];
    addSymbol({0, 0});
    std::size_t rest = count - 1;
    for (std::size_t repeats = rest / longestMatch; repeats > 0;) {
        const auto now = static_cast<std::uint16_t>(std::min<std::size_t>(repeats, 0xFFFF));
        literalLengthCounts[longestMatchSymbol] += now;
        distanceCounts[0] += now;
        addSymbol({now, repeatedZeroRun});
        repeats -= now;
    }
    rest %= longestMatch;
    if (rest >= shortestMatch) return addMatch(rest, 1);
    for (; rest > 0; --rest) {
        ++literalLengthCounts[0];
        addSymbol({0, 0});
    }
}

void PixelDeflater::finish() {
    if (!symbols.empty()) codeBlock();
    writer.alignWithEmptyStoredBlock();
}
