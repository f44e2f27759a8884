#include "chunk/PackedCellsPool.h"

namespace chunk {

std::shared_ptr<PackedCells> PackedCellsPool::take() {
    // Sections are taken and freed chunk by chunk in the same order, so the search rarely
    // looks past the first one.
    for (std::size_t looked = 0; looked < kept.size(); ++looked) {
        const std::size_t at = (next + looked) % kept.size();
        if (kept[at].use_count() == 1) {
            next = at + 1;
            return kept[at];
        }
    }
    auto fresh = std::make_shared<PackedCells>();
    if (kept.size() < capacity) {
        kept.push_back(fresh);
        next = 0;
    }
    return fresh;
}

}  // namespace chunk
