#pragma once
// What every stage of one render job shares: output layout and path, block colours and
// the image-progress signal. Built once from the options; afterwards only `output` is set
// (by the worker's run, before any rendering), so readers need no lock.

#include "common/Signal.h"
#include "render/BlockColorTable.h"
#include "render/ImageType.h"
#include "render/png/ImageWriter.h"

#include <cstdint>
#include <string>

struct RenderSettings {
    std::int32_t imageType = Whole;
    // A folder for PerChunk and PerRegion, the PNG file for the whole-image types.
    std::string output;
    BlockColorTable colors;
    // Threads that encode a whole image together (the job's "threads").
    int threads = 1;
    // Whether a pass reads the light of blocks ("night"); decoders may leave light out otherwise.
    bool readsLight = true;
    // PNG files as small as zlib can make them ("smallest"), for several times the writing time.
    bool smallestFiles = false;
    // Web: everything besides the world's files that decides the pixels (web/SettingsKey.h),
    // and the world and dimension named on the page.
    std::string webSettingsKey;
    std::string worldName;
    std::string dimensionName;
    // Emitted with the number of chunks finished as images are written.
    Signal<int> progress;
};

// A writer of the pictures these settings ask for, `width` x `height` pixels.
inline ImageWriter imageWriterFor(const RenderSettings& settings, std::uint32_t width, std::uint32_t height,
                                  int threads = 1) {
    ImageWriter writer(width, height, threads);
    writer.smallest = settings.smallestFiles;
    return writer;
}
