/*
 * Checks a pool that keeps returned page buffers for later use. A buffer goes back when its last
 * shared pointer is dropped, so the tests end a scope or clear a vector before they look at what
 * is kept. They cover which buffer is chosen, the limits on count and bytes, buffers that outlive
 * their pool, and file reads into pooled memory.
 */
#include "io/PageBufferPool.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(PageBufferPool, ReusesTheSmallestKeptBufferThatIsLargeEnough) {
    auto pool = std::make_shared<PageBufferPool>(4, std::size_t{64} << 20);
    const std::uint8_t* small = nullptr;
    const std::uint8_t* large = nullptr;
    {
        auto a = pool->take(10000);
        auto b = pool->take(300000);
        small = a->data();
        large = b->data();
    }
    EXPECT_EQ(pool->keptBuffers(), 2u);
    // Both kept buffers could hold 9000 bytes; the one made for 10000 is the closer fit.
    auto fitsSmall = pool->take(9000);
    EXPECT_EQ(fitsSmall->data(), small);
    EXPECT_EQ(fitsSmall->size(), 9000u);
    // The small buffer is on loan and too small anyway, so the one made for 300000 serves.
    auto fitsLarge = pool->take(20000);
    EXPECT_EQ(fitsLarge->data(), large);
    auto tooLarge = pool->take(400000);
    EXPECT_NE(tooLarge->data(), large);
    EXPECT_EQ(tooLarge->size(), 400000u);
    EXPECT_EQ(pool->keptBuffers(), 0u);
}

TEST(PageBufferPool, KeepsNoMoreThanItsLimitsAndTheLargestFirst) {
    struct Case {
        const char* name;
        std::size_t maxBuffers;
        std::size_t maxBytes;
        std::vector<std::size_t> given;
        std::size_t keptBuffers;
        std::size_t keptBytes;
    };
    // In the case of too many bytes, 24576 are given back against a limit of 16384. Dropping 4096
    // leaves 20480, still too much, and dropping 8192 leaves 12288 in one buffer.
    const Case cases[] = {
        {"within the limits", 3, 1000000, {4096, 8192}, 2, 12288},
        {"too many buffers", 2, 1000000, {4096, 8192, 12288}, 2, 20480},
        {"too many bytes", 5, 16384, {4096, 8192, 12288}, 1, 12288},
        {"one buffer above the byte limit", 5, 4096, {8192}, 0, 0},
        {"empty buffers", 5, 16384, {0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pool = std::make_shared<PageBufferPool>(c.maxBuffers, c.maxBytes);
        std::vector<std::shared_ptr<PageBuffer>> taken;
        for (std::size_t size : c.given) taken.push_back(pool->take(size));
        // Drops the only references, which hands the buffers back to the pool.
        taken.clear();
        EXPECT_EQ(pool->keptBuffers(), c.keptBuffers);
        EXPECT_EQ(pool->keptBytes(), c.keptBytes);
    }
}

TEST(PageBufferPool, BuffersOutlivingThePoolAreFreed) {
    auto pool = std::make_shared<PageBufferPool>(4, std::size_t{1} << 20);
    auto buffer = pool->take(5000);
    pool.reset();
    buffer->data()[4999] = 1;
    buffer.reset(); // would crash or leak (under the sanitizers) if it went back to the dead pool
}

TEST(PageBufferPool, FileRangesAreReadIntoReusedBuffers) {
    TempFolder folder;
    std::string path = folder.path("bytes");
    std::ofstream(path, std::ios::binary) << "abcdefghij";
    auto pool = std::make_shared<PageBufferPool>(2, std::size_t{1} << 20);
    // The temporary pointer dies at the end of this statement, so the pool now keeps a buffer of
    // 100 bytes with an old 'x' in it.
    pool->take(100)->data()[5] = 'x';
    auto read = readFileRangeIntoPages(path, 3, 4, pool.get());
    EXPECT_EQ(std::string(read->data(), read->data() + read->size()), "defg");
    // A capacity of 100 for a read of 4 bytes shows that the kept buffer was used.
    EXPECT_EQ(read->capacity(), 100u);
}

TEST(PageBuffer, EveryAskedByteIsThereWhateverThePageSize) {
    const std::size_t largePage = std::size_t{2} << 20;
    // The sizes lie on both sides of 2 MiB, where a change in how memory is obtained would show.
    for (std::size_t size : {std::size_t{1}, largePage - 1, largePage, largePage + 1, 3 * largePage + 4097}) {
        SCOPED_TRACE(size);
        PageBuffer buffer(size);
        EXPECT_EQ(buffer.size(), size);
        EXPECT_GE(buffer.capacity(), size);
        for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) buffer.data()[at] = static_cast<std::uint8_t>(at);
        EXPECT_EQ(buffer.data()[size - 1], static_cast<std::uint8_t>(size - 1));
        buffer.reuse(buffer.capacity());
        buffer.data()[buffer.capacity() - 1] = 7; // the whole capacity is usable
    }
}
