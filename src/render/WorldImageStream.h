#pragma once
// The whole-dimension picture (Whole, WholeDirect, TinyChunk, TinyRegion) written while the
// regions are still being rendered, so that a render never holds more than about two rows
// of region results, however many regions the world has.
//
// The regions to be rendered are known before the run, and with them the picture's
// bounds. The run hands over regions in row order (north to south): a writer thread
// encodes the picture top down and waits, at each row of regions, until every region of
// that row has been delivered; the row's results are freed once their pixels are encoded.
// The run in turn waits before starting a row until at most one row above it that has
// regions is still to be written: rows without regions hold nothing and are passed over.
//
// With an area or a scale (PictureFrame.h) the picture's rows are cut from, or averaged
// over, the rows of the regions as they pass; a row of regions is freed once the last of
// its pixel rows inside the frame is encoded.
//
// The picture goes to a temporary file beside the output and replaces the output only when
// the run keeps it, so an aborted or empty run leaves an existing picture untouched.

#include "render/png/ImageRow.h"
#include "render/PictureFrame.h"
#include "render/RegionRenderData.h"
#include "render/RenderSettings.h"
#include "render/WholeImage.h"

#include <glm/vec2.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WorldImageStream {
public:
    enum class Result { NotNeeded, Written, Failed };

    // `regions` are the coordinates of every region the run will deliver. The stream reads
    // `running` to give up waiting when the render is stopped.
    WorldImageStream(std::shared_ptr<RenderSettings> settings, const std::vector<glm::ivec2>& regions,
                     const std::atomic<bool>& running);
    // Stops and joins the writer; a picture not yet kept is removed.
    ~WorldImageStream();
    WorldImageStream(const WorldImageStream&) = delete;
    WorldImageStream& operator=(const WorldImageStream&) = delete;

    // False when the layout has no whole picture or there are no regions.
    bool needed() const { return scale > 0 && (!rows.empty() || !problem.empty()); }
    // Starts the writer; false with `problem` set when the picture would be too large.
    bool start();

    // Blocks until region row `regionZ` may be started; false when the render was stopped.
    bool waitForRow(std::int32_t regionZ);
    // Hands over a region's result (null when it gave nothing). Every region named in the
    // constructor must be delivered once, from any thread.
    void deliver(glm::ivec2 region, std::shared_ptr<RegionRenderData> result);

    // Waits for the writer, then moves the picture to the output when `keep`, or removes it.
    Result finish(bool keep);

    std::string problem; // why the picture was not written, for the user; or empty

private:
    struct Row {
        int expected = 0;
        int delivered = 0;
        std::uint32_t pixelRows = 0; // of the frame in this row of regions
        std::uint32_t pixelRowsDone = 0;
        bool released = false; // every pixel row encoded and the results freed
        std::vector<std::shared_ptr<RegionRenderData>> columns;
    };

    void writeImage(std::uint32_t width, std::uint32_t height);
    void produceRow(std::uint32_t row, ImageRow& pixels);
    // Copies row `row` of the frame at full size into `pixels`, which begin at column
    // `firstColumn` of the frame.
    void copyFrameRow(std::int64_t row, ImageRow& pixels, std::int64_t firstColumn = 0);
    // Copies the part of `region`'s pixel row `inner` that lies in `pixels`; `left` is the
    // region's first column there.
    void copyRegionPart(const RegionRenderData& region, std::uint32_t inner, std::int64_t left, ImageRow& pixels);
    // Waits until row `index` has all its regions; throws when the render was stopped.
    const Row& completeRow(std::size_t index);
    // Whether more than one row above row `index` has regions and is not yet freed.
    bool rowsPendingAbove(std::int64_t index) const;
    void pixelRowDone(std::size_t index);
    bool stopped() const { return closing || !running; }

    std::shared_ptr<RenderSettings> settings;
    const std::atomic<bool>& running;
    int scale; // pixels per region
    ImageRenderData bounds{};
    PictureFrame frame;
    std::pair<std::int64_t, std::int64_t> drawn; // the frame's columns regions can fill
    std::string partPath;

    std::mutex mutex; // guards the rows, `rowsFreed` and the flags below
    std::condition_variable changed;
    std::vector<Row> rows;      // by region row, north to south
    std::size_t rowsFreed = 0;  // rows at the top that are released
    bool writerDone = false;
    bool deliveriesClosed = false;
    bool written = false;
    std::atomic<bool> closing = false;
    std::thread writer;
};
