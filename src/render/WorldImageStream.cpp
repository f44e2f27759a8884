/*
 * Writes one large PNG while its regions are still being rendered. The constructor works out the
 * frame and what each region row must wait for; start launches a writer thread whose encoder pulls
 * picture rows through produceRow, blocking in completeRow until the region row behind them is
 * delivered. Render jobs hand in results with deliver and are held back by waitForRow, while
 * pixelRowDone frees a region row after its last pixel row, which limits how many are held. The
 * mutex guards this delivery and release state. finish belongs after the last delivery: it joins
 * the writer and renames the part file.
 */
#include "render/WorldImageStream.h"

#include "common/MemoryReuse.h"
#include "render/PictureBackground.h"
#include "render/RowHalving.h"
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

// The bounds are inclusive. An empty list would give a minimum above the maximum; the constructor
// returns before calling this in that case.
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
    // After an early return rows stays empty, so deliver ignores whatever it is given.
    if (scale == 0 || regions.empty()) return;
    bounds = boundsOf(regions);
    frame = pictureFrame(bounds, scale, settings->area, settings->scale);
    // Regions may lie anywhere in the 32-bit range: a picture too large to be written is
    // refused before anything is sized by its span.
    if (!pictureFits(frame, bounds, settings->area.has_value(), problem)) return;
    drawn = drawnColumns(frame, bounds, scale);
    rows.resize(static_cast<std::size_t>(static_cast<std::int64_t>(bounds.maxZ) - bounds.minZ + 1));
    // Counts list entries, so each region in the list needs its own call of deliver, even when it
    // has no result.
    for (glm::ivec2 region : regions)
        ++rows[static_cast<std::size_t>(static_cast<std::int64_t>(region.y) - bounds.minZ)].expected;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Clips the region row to the frame. With scale 512, minZ 0, frame.top 100 and height 600,
        // row 0 keeps pixel rows 100 to 511 (412) and row 1 keeps 512 to 699 (188), together the
        // 600 of the frame.
        const std::int64_t top = (bounds.minZ + static_cast<std::int64_t>(index)) * scale;
        const std::int64_t first = std::max(top, frame.top);
        const std::int64_t end = std::min(top + scale, frame.top + frame.height);
        rows[index].pixelRows = static_cast<std::uint32_t>(std::max<std::int64_t>(end - first, 0));
        // Rows of regions outside the frame (above or below it) have nothing to wait for.
        rows[index].released = rows[index].pixelRows == 0;
    }
    while (rowsFreed < rows.size() && rows[rowsFreed].released) ++rowsFreed;
}

WorldImageStream::~WorldImageStream() {
    closing = true;
    // Sent without the mutex, so a thread about to wait can miss it; the stopPoll timeout then
    // limits the delay to 50 ms.
    changed.notify_all();
    if (writer.joinable()) writer.join();
    // written is still set when a finished picture was not taken over by finish, which clears it
    // after renaming or removing the file.
    if (written) std::remove(partPath.c_str());
}

bool WorldImageStream::start() {
    // The constructor has checked that the picture can be written.
    if (!problem.empty()) return false;
    writer = std::thread([this, width = frame.outputWidth(), height = frame.outputHeight()] {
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
    // Set after writePng returns, so any exception leaves it false. A stop is not logged, since it
    // is no error of the picture.
    bool done = false;
    try {
        image.writePng(partPath, withBackground([this](std::uint32_t row, ImageRow& pixels) { produceRow(row, pixels); },
                                                settings->background));
        done = true;
    } catch (const StreamStopped&) {
    } catch (const std::exception& error) {
        spdlog::error("PNG {} not written: {}", settings->output, error.what());
    }
    // Reached after failures as well: waitForRow must see writerDone, because rows are no longer
    // freed once the writer has ended.
    std::lock_guard lock(mutex);
    written = done;
    writerDone = true;
    changed.notify_all();
}

void WorldImageStream::produceRow(std::uint32_t row, ImageRow& pixels) {
    if (frame.scale == 1) return copyFrameRow(row, pixels);
    const auto [first, end] = drawn;
    RowHalving halving(static_cast<std::size_t>(end - first), frame.scale);
    ImageRow full(static_cast<std::uint32_t>(end - first));
    const RGBA* averaged = nullptr;
    for (int i = 0; i < frame.scale; ++i) {
        const std::int64_t fullRow = std::int64_t{row} * frame.scale + i;
        // The last output row may reach past the frame: with height 5 and scale 2, row 2 covers
        // full rows 4 and 5, and row 5 is added without being copied, to complete the group.
        if (fullRow < frame.height) copyFrameRow(fullRow, full, first);
        averaged = halving.add(full.data());
        full.clear();
    }
    // The averaged pixels start at drawn column first, which lies at first / frame.scale in the
    // output row.
    const auto count = static_cast<std::uint32_t>(halving.outputWidth());
    if (count > 0) std::copy_n(averaged, count, pixels.pixels(static_cast<std::uint32_t>(first / frame.scale), count));
}

void WorldImageStream::copyFrameRow(std::int64_t row, ImageRow& pixels, std::int64_t firstColumn) {
    const std::int64_t pixelRow = frame.top + row;
    // Has to round down, as regions can have negative coordinates: at scale 512, pixel row -1
    // belongs to region row -1 with inner row 511. Rounding toward zero would give region row 0
    // and inner row -1.
    const std::int64_t regionRow = floorDivide(pixelRow, scale);
    const std::int64_t index = regionRow - bounds.minZ;
    if (index < 0 || index >= static_cast<std::int64_t>(rows.size())) return;
    const Row& regions = completeRow(static_cast<std::size_t>(index));
    const auto inner = static_cast<std::uint32_t>(pixelRow - regionRow * scale);
    for (std::size_t column = 0; column < regions.columns.size(); ++column) {
        if (regions.columns[column] == nullptr) continue;
        // Where the region's left edge falls in this row, possibly negative. With minX -1, scale
        // 512, frame.left -100 and firstColumn 0, column 0 starts at -412 and column 1 at 100.
        const std::int64_t left = (bounds.minX + static_cast<std::int64_t>(column)) * scale - frame.left - firstColumn;
        copyRegionPart(*regions.columns[column], inner, left, pixels);
    }
    if (settings->overlay && scale == regionPixels)
        settings->overlay->drawRow(pixels, pixelRow, frame.left + firstColumn);
    // Must follow the copying: the last count for a region row empties the columns that the loop
    // above reads without the mutex.
    pixelRowDone(static_cast<std::size_t>(index));
}

void WorldImageStream::copyRegionPart(const RegionRenderData& region, std::uint32_t inner, std::int64_t left,
                                      ImageRow& pixels) {
    const std::int64_t width = pixels.width();
    if (left >= 0 && left + scale <= width) {
        copyRegionRow(region, settings->imageType, scale, inner,
                      pixels.pixels(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(scale)),
                      settings->progress);
        return;
    }
    // The region crosses an edge of the row, but copyRegionRow writes whole region rows, so it
    // goes through a buffer and the visible part is copied on. With left -412 and scale 512, first
    // is 0 and end is 100, and buffer pixels 412 to 511 are used.
    const std::int64_t first = std::max<std::int64_t>(left, 0);
    const std::int64_t end = std::min<std::int64_t>(left + scale, width);
    if (first >= end) return;
    std::vector<RGBA> whole(static_cast<std::size_t>(scale));
    copyRegionRow(region, settings->imageType, scale, inner, whole.data(), settings->progress);
    std::copy(whole.begin() + (first - left), whole.begin() + (end - left),
              pixels.pixels(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first)));
}

const WorldImageStream::Row& WorldImageStream::completeRow(std::size_t index) {
    std::unique_lock lock(mutex);
    Row& row = rows[index];
    while (true) {
        // Checked before completeness, so a stopped render ends the picture even if this row is
        // ready.
        if (stopped()) throw StreamStopped();
        // Once finish has closed deliveries, an incomplete row is accepted and its missing regions
        // are skipped as null columns.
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
        // Bands may finish in any order, so the row is freed by whichever thread counts its last
        // pixel row. This relies on each pixel row being produced once.
        if (++rows[index].pixelRowsDone < rows[index].pixelRows) return;
        // Swapping takes the results out under the mutex, so that destroying them can happen
        // without blocking other threads.
        freed.swap(rows[index].columns);
    }
    // The row's memory goes before a waiting thread is let deliver a later row.
    freed.clear();
    std::lock_guard lock(mutex);
    rows[index].released = true;
    while (rowsFreed < rows.size() && rows[rowsFreed].released) ++rowsFreed;
    changed.notify_all();
}

// Whether more than one region row above index is still unfreed; the caller holds the mutex. Row 7
// may go ahead while just row 6 is pending, but not while 5 and 6 are. Rows without regions do not
// count.
bool WorldImageStream::rowsPendingAbove(std::int64_t index) const {
    // Rows are freed in order, though their bands may be encoded out of order: a row after
    // the first one not yet freed counts even when its own pixels are done.
    int pending = 0;
    for (std::int64_t above = static_cast<std::int64_t>(rowsFreed); above < index; ++above)
        if (rows[static_cast<std::size_t>(above)].expected > 0 && ++pending > 1) return true;
    return false;
}

// Holds a render job back until the encoder has caught up with the rows above regionZ. False means
// the render was stopped and the row should not be worked on.
bool WorldImageStream::waitForRow(std::int32_t regionZ) {
    // Without a writer thread no rows are freed, so there is nothing to wait for.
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
    // A row of regions outside the frame is never encoded.
    if (row.released) result.reset();
    const std::int64_t lastColumn = static_cast<std::int64_t>(bounds.maxX) - bounds.minX;
    if (result && column >= 0 && column <= lastColumn) {
        // The column slots are allocated with the row's first result, so rows not yet reached cost
        // no memory for them.
        if (row.columns.empty()) row.columns.resize(static_cast<std::size_t>(lastColumn) + 1);
        row.columns[static_cast<std::size_t>(column)] = std::move(result);
    }
    // Also counted when there is no result to keep; otherwise completeRow would wait for this
    // region until finish closes deliveries.
    ++row.delivered;
    changed.notify_all();
}

// Ends the writer and settles the file. Failed is returned just when the picture was wanted;
// without a writer, or with keep false, the answer is NotNeeded.
WorldImageStream::Result WorldImageStream::finish(bool keep) {
    if (!writer.joinable()) return Result::NotNeeded;
    {
        // Regions not delivered by now never will be: their places stay transparent.
        std::lock_guard lock(mutex);
        deliveriesClosed = true;
    }
    if (!keep) closing = true;
    changed.notify_all();
    // After the join the writer can no longer change written, so it is read without the mutex.
    writer.join();
    if (!written) return keep ? Result::Failed : Result::NotNeeded;
    std::error_code error;
    // The picture takes its final name when it is complete, so an interrupted run leaves no
    // partial file under the output name.
    if (keep) std::filesystem::rename(partPath, settings->output, error);
    if (!keep || error) {
        std::remove(partPath.c_str());
        written = false;
        if (error) spdlog::error("PNG {} not written: {}", settings->output, error.message());
        return keep ? Result::Failed : Result::NotNeeded;
    }
    // The part file has been renamed; clearing this keeps the destructor from removing anything at
    // that path.
    written = false;
    return Result::Written;
}
