#pragma once
// The output layouts of a render, chosen by the "imageType" option.

#include <cstdint>
#include <string>

enum ImageType : std::int32_t {
    PerChunk = 0,    // "chunk": one 16x16 PNG per chunk, in one folder per 16x16 chunks
    PerRegion = 1,   // "region" or "map": one 512x512 PNG per region
    Whole = 2,       // "image" and anything unknown: one PNG of the whole dimension
    WholeDirect = 3, // "image_direct" or "direct": the same picture, rows built from the chunks
    TinyChunk = 4,   // "tiny_chunk": one pixel per chunk
    TinyRegion = 5,  // "tiny_region": one pixel per region
    Web = 6,         // "web": a folder of map tiles at several scales and a page to view them
};

// Exact, case-sensitive match of the option text; anything else gives Whole.
ImageType imageTypeFromText(const std::string& text);
