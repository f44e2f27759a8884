#include "render/WorldImageStream.h"

#include "common/MemoryReuse.h"
#include "render/png/ImageWriter.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// Thrown by the row producer to end the picture when the render is stopped.
struct StreamStopped : std::runtime_error {
    StreamStopped() : std::runtime_error("the render was stopped") {}
};

// Waits are woken by every change, and by this interval to notice a stopped render.
constexpr auto stopPoll = std::chrono::milliseconds(50);

ImageRenderData boundsOf(const std::vector<glm::ivec2>& regions) {
    ImageRenderData bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (glm::ivec2 region : regions) {
        bounds.minX = std::min(bounds.minX, region.x);
        bounds.maxX = std::max(bounds.maxX, region.x);
        bounds.minZ = std::min(bounds.minZ, region.y);
        bounds.maxZ = std::max(bounds.maxZ, region.y);
    }
    return bounds;
}

} // namespace

WorldImageStream::WorldImageStream(std::shared_ptr<RenderSettings> renderSettings,
                                   const std::vector<glm::ivec2>& regions, const std::atomic<bool>& running)
    : settings(std::move(renderSettings)), running(running), scale(pixelsPerRegion(settings->imageType)),
      partPath(settings->output + ".part") {
    if (scale == 0 || regions.empty()) return;
    bounds = boundsOf(regions);
    // Regions may lie anywhere in the 32-bit range: a picture too large to be written is
    // refused before anything is sized by its span.
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!wholeImageSize(bounds, scale, width, height, problem)) return;
    rows.resize(static_cast<std::size_t>(static_cast<std::int64_t>(bounds.maxZ) - bounds.minZ + 1));
    for (glm::ivec2 region : regions)
        ++rows[static_cast<std::size_t>(static_cast<std::int64_t>(region.y) - bounds.minZ)].expected;
}

WorldImageStream::~WorldImageStream() {
    closing = true;
    changed.notify_all();
    if (writer.joinable()) writer.join();
    if (written) std::remove(partPath.c_str());
}

bool WorldImageStream::start() {
    if (!problem.empty()) return false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!wholeImageSize(bounds, scale, width, height, problem)) return false;
    writer = std::thread([this, width, height] {
        reserveThreadHeap();
        writeImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    });
    return true;
}

void WorldImageStream::writeImage(std::uint32_t width, std::uint32_t height) {
    ImageWriter image = imageWriterFor(*settings, width, height, settings->threads);
    // A picture that fails stops the run: it is what the run is for.
    image.abandon = [this] {
        closing = true;
        changed.notify_all();
    };
    bool done = false;
    try {
        image.writePng(partPath, [this](std::uint32_t row, ImageRow& pixels) { produceRow(row, pixels); });
        done = true;
    } catch (const StreamStopped&) {
    } catch (const std::exception& error) {
        spdlog::error("PNG {} not written: {}", settings->output, error.what());
    }
    std::lock_guard lock(mutex);
    written = done;
    writerDone = true;
    changed.notify_all();
}

void WorldImageStream::produceRow(std::uint32_t row, ImageRow& pixels) {
    std::size_t index = row / static_cast<std::uint32_t>(scale);
    const Row& regions = completeRow(index);
    for (std::size_t column = 0; column < regions.columns.size(); ++column) {
        if (regions.columns[column] == nullptr) continue;
        copyRegionRow(*regions.columns[column], settings->imageType, scale, row % scale,
                      pixels.pixels(static_cast<std::uint32_t>(column * scale), static_cast<std::uint32_t>(scale)),
                      settings->progress);
    }
    pixelRowDone(index);
}

const WorldImageStream::Row& WorldImageStream::completeRow(std::size_t index) {
    std::unique_lock lock(mutex);
    Row& row = rows[index];
    while (true) {
        if (stopped()) throw StreamStopped();
        if (row.delivered >= row.expected || deliveriesClosed) break;
        changed.wait_for(lock, stopPoll);
    }
    // Complete rows are not changed again until they are freed, after their last pixel row.
    return row;
}

void WorldImageStream::pixelRowDone(std::size_t index) {
    std::vector<std::shared_ptr<RegionRenderData>> freed;
    {
        std::lock_guard lock(mutex);
        if (++rows[index].pixelRowsDone < static_cast<std::uint32_t>(scale)) return;
        freed.swap(rows[index].columns);
    }
    // The row's memory goes before a waiting thread is let deliver a later row.
    freed.clear();
    std::lock_guard lock(mutex);
    rows[index].released = true;
    while (rowsFreed < rows.size() && rows[rowsFreed].released) ++rowsFreed;
    changed.notify_all();
}

bool WorldImageStream::rowsPendingAbove(std::int64_t index) const {
    // Rows are freed in order, though their bands may be encoded out of order: a row after
    // the first one not yet freed counts even when its own pixels are done.
    int pending = 0;
    for (std::int64_t above = static_cast<std::int64_t>(rowsFreed); above < index; ++above)
        if (rows[static_cast<std::size_t>(above)].expected > 0 && ++pending > 1) return true;
    return false;
}

bool WorldImageStream::waitForRow(std::int32_t regionZ) {
    if (!writer.joinable()) return !stopped();
    std::int64_t index = static_cast<std::int64_t>(regionZ) - bounds.minZ;
    std::unique_lock lock(mutex);
    while (rowsPendingAbove(index) && !writerDone) {
        if (stopped()) return false;
        changed.wait_for(lock, stopPoll);
    }
    return !stopped();
}

void WorldImageStream::deliver(glm::ivec2 region, std::shared_ptr<RegionRenderData> result) {
    std::int64_t index = static_cast<std::int64_t>(region.y) - bounds.minZ;
    std::int64_t column = static_cast<std::int64_t>(region.x) - bounds.minX;
    std::lock_guard lock(mutex);
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size())) return;
    Row& row = rows[static_cast<std::size_t>(index)];
    const std::int64_t lastColumn = static_cast<std::int64_t>(bounds.maxX) - bounds.minX;
    if (result && column >= 0 && column <= lastColumn) {
        if (row.columns.empty()) row.columns.resize(static_cast<std::size_t>(lastColumn) + 1);
        row.columns[static_cast<std::size_t>(column)] = std::move(result);
    }
    ++row.delivered;
    changed.notify_all();
}

WorldImageStream::Result WorldImageStream::finish(bool keep) {
    if (!writer.joinable()) return Result::NotNeeded;
    {
        // Regions not delivered by now never will be: their places stay transparent.
        std::lock_guard lock(mutex);
        deliveriesClosed = true;
    }
    if (!keep) closing = true;
    changed.notify_all();
    writer.join();
    if (!written) return keep ? Result::Failed : Result::NotNeeded;
    std::error_code error;
    if (keep) std::filesystem::rename(partPath, settings->output, error);
    if (!keep || error) {
        std::remove(partPath.c_str());
        written = false;
        if (error) spdlog::error("PNG {} not written: {}", settings->output, error.message());
        return keep ? Result::Failed : Result::NotNeeded;
    }
    written = false;
    return Result::Written;
}
