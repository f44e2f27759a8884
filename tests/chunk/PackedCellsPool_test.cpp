// The pool hands out only sections nothing else holds, and keeps a bounded number of them.

#include "chunk/PackedCellsPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

TEST(PackedCellsPool, HandsOutAgainOnlyWhatNothingElseHolds) {
    chunk::PackedCellsPool pool;
    std::shared_ptr<chunk::PackedCells> first = pool.take();
    std::shared_ptr<chunk::PackedCells> second = pool.take();
    EXPECT_NE(first, second);
    first->words.assign(500, 7);
    const chunk::PackedCells* firstAddress = first.get();

    first.reset();
    std::shared_ptr<chunk::PackedCells> reused = pool.take();
    EXPECT_EQ(reused.get(), firstAddress);
    EXPECT_GE(reused->words.capacity(), 500u); // its room stays for the next section
    EXPECT_NE(pool.take(), second);
    EXPECT_EQ(pool.size(), 3u);
}

TEST(PackedCellsPool, PastItsCapacitySectionsAreMadeAndNotKept) {
    chunk::PackedCellsPool pool;
    std::vector<std::shared_ptr<chunk::PackedCells>> held;
    for (std::size_t i = 0; i < chunk::PackedCellsPool::capacity + 2; ++i) held.push_back(pool.take());
    EXPECT_EQ(pool.size(), chunk::PackedCellsPool::capacity);
    EXPECT_EQ(std::set(held.begin(), held.end()).size(), held.size());
}
