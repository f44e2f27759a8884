/*
 * Lends page buffers and takes them back through the deleter of the shared pointer it hands out.
 * take() removes a buffer from `kept`, so a lent buffer belongs to its borrowers alone until the
 * last one drops it and giveBack() files it again.
 */
#include "io/PageBufferPool.h"

#include <algorithm>

namespace {

std::size_t bytesOf(const std::vector<std::unique_ptr<PageBuffer>>& buffers) {
    std::size_t bytes = 0;
    for (const auto& buffer : buffers) bytes += buffer->capacity();
    return bytes;
}

} // namespace

std::shared_ptr<PageBuffer> PageBufferPool::take(std::size_t size) {
    std::unique_ptr<PageBuffer> buffer;
    {
        // Held only for the search, so mapping new pages does not block other threads.
        std::lock_guard lock(mutex);
        auto best = kept.end();
        // Best fit: with 8, 4 and 2 MiB kept, a request for 3 MiB takes the 4 MiB buffer.
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if ((*it)->capacity() >= size && (best == kept.end() || (*it)->capacity() < (*best)->capacity())) best = it;
        if (best != kept.end()) {
            buffer = std::move(*best);
            kept.erase(best);
        }
    }
    if (buffer)
        buffer->reuse(size);
    else
        buffer = std::make_unique<PageBuffer>(size);
    // A weak reference, so that lent buffers do not keep the pool alive. The pool itself must be
    // owned by a shared_ptr, or nothing ever returns to it.
    std::weak_ptr<PageBufferPool> pool = weak_from_this();
    return std::shared_ptr<PageBuffer>(buffer.release(), [pool](PageBuffer* returned) {
        std::unique_ptr<PageBuffer> owned(returned);
        if (auto alive = pool.lock()) alive->giveBack(std::move(owned));
    });
}

void PageBufferPool::giveBack(std::unique_ptr<PageBuffer> buffer) {
    if (buffer->capacity() == 0) return;
    std::lock_guard lock(mutex);
    kept.push_back(std::move(buffer));
    // A full pool lets its smallest buffers go: the large ones serve any later body.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->capacity() > b->capacity(); });
    while (!kept.empty() && (kept.size() > maxBuffers || bytesOf(kept) > maxBytes)) kept.pop_back();
}

std::size_t PageBufferPool::keptBuffers() const {
    std::lock_guard lock(mutex);
    return kept.size();
}

std::size_t PageBufferPool::keptBytes() const {
    std::lock_guard lock(mutex);
    return bytesOf(kept);
}
