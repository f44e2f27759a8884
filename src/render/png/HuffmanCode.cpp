#include "render/png/HuffmanCode.h"

#include "render/png/BitWriter.h"

#include <algorithm>

namespace {

struct Weighted {
    std::uint64_t weight;
    std::size_t symbol;
};

// How many of the sorted symbols get each code length (index = length) in a Huffman code:
// leaves are merged two at a time, lightest first, from the leaves in order and the
// merged nodes in the order they were made.
std::vector<std::size_t> huffmanLengthCounts(const std::vector<Weighted>& sorted) {
    const std::size_t leaves = sorted.size();
    std::vector<std::uint64_t> weight(2 * leaves - 1);
    std::vector<std::size_t> parent(2 * leaves - 1, 0);
    for (std::size_t i = 0; i < leaves; ++i) weight[i] = sorted[i].weight;
    std::size_t nextLeaf = 0, nextMerged = leaves;
    auto lightest = [&](std::size_t made) {
        if (nextLeaf < leaves && (nextMerged >= made || weight[nextLeaf] <= weight[nextMerged])) return nextLeaf++;
        return nextMerged++;
    };
    for (std::size_t made = leaves; made < 2 * leaves - 1; ++made) {
        const std::size_t a = lightest(made);
        const std::size_t b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    // A node is made after its children, so depths follow from the root down.
    std::vector<std::size_t> depth(2 * leaves - 1, 0);
    std::vector<std::size_t> counts(leaves + 1, 0);
    for (std::size_t node = 2 * leaves - 1; node-- > 0;) {
        if (node != 2 * leaves - 2) depth[node] = depth[parent[node]] + 1;
        if (node < leaves) ++counts[depth[node]];
    }
    return counts;
}

// Moves the lengths above `longest` to `longest` and keeps the code complete: each surplus
// code at the longest length goes, and a shorter code splits in two one bit longer.
void limitLengths(std::vector<std::size_t>& counts, int longest) {
    const auto limit = static_cast<std::size_t>(longest);
    if (counts.size() <= limit + 1) {
        counts.resize(limit + 1, 0);
        return;
    }
    for (std::size_t length = limit + 1; length < counts.size(); ++length) counts[limit] += counts[length];
    counts.resize(limit + 1);
    std::uint64_t total = 0;
    for (std::size_t length = 1; length <= limit; ++length) total += std::uint64_t{counts[length]} << (limit - length);
    for (; total > (std::uint64_t{1} << limit); --total) {
        --counts[limit];
        for (std::size_t length = limit - 1; length > 0; --length)
            if (counts[length] > 0) {
                --counts[length];
                counts[length + 1] += 2;
                break;
            }
    }
}

} // namespace

HuffmanCode HuffmanCode::fromFrequencies(std::span<const std::uint32_t> frequencies, int longest,
                                         std::size_t fewestCoded) {
    std::vector<Weighted> used;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol)
        if (frequencies[symbol] > 0) used.push_back({frequencies[symbol], symbol});
    for (std::size_t symbol = 0; used.size() < std::min(fewestCoded, frequencies.size()); ++symbol)
        if (frequencies[symbol] == 0) used.push_back({0, symbol});
    std::vector<std::uint8_t> lengths(frequencies.size(), 0);
    if (used.size() == 1) lengths[used[0].symbol] = 1;
    if (used.size() >= 2) {
        std::stable_sort(used.begin(), used.end(), [](const Weighted& a, const Weighted& b) { return a.weight < b.weight; });
        std::vector<std::size_t> counts = huffmanLengthCounts(used);
        limitLengths(counts, longest);
        // The most frequent symbols take the shortest lengths.
        auto symbol = used.rbegin();
        for (std::size_t length = 1; length < counts.size(); ++length)
            for (std::size_t i = 0; i < counts[length]; ++i, ++symbol) lengths[symbol->symbol] = static_cast<std::uint8_t>(length);
    }
    return fromLengths(std::move(lengths));
}

HuffmanCode HuffmanCode::fromLengths(std::vector<std::uint8_t> lengths) {
    HuffmanCode code;
    code.lengths = std::move(lengths);
    code.codes.assign(code.lengths.size(), 0);
    const std::uint8_t longest = code.lengths.empty() ? 0 : *std::max_element(code.lengths.begin(), code.lengths.end());
    std::vector<std::uint32_t> perLength(longest + 1u, 0);
    for (std::uint8_t length : code.lengths) ++perLength[length];
    perLength[0] = 0;
    std::vector<std::uint32_t> next(longest + 1u, 0);
    for (std::size_t length = 1; length <= longest; ++length) next[length] = (next[length - 1] + perLength[length - 1]) << 1;
    for (std::size_t symbol = 0; symbol < code.lengths.size(); ++symbol) {
        const std::uint8_t length = code.lengths[symbol];
        if (length == 0) continue;
        code.codes[symbol] = static_cast<std::uint16_t>(BitWriter::reversed(next[length]++, length));
    }
    return code;
}

std::uint64_t HuffmanCode::bitsFor(std::span<const std::uint32_t> frequencies) const {
    std::uint64_t bits = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size() && symbol < lengths.size(); ++symbol)
        bits += std::uint64_t{frequencies[symbol]} * lengths[symbol];
    return bits;
}
