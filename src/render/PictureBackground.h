#pragma once
// An opaque colour laid under a picture ("--background RRGGBB"): transparent pixels take
// it, partly transparent ones are composited over it, so the picture comes out wholly
// opaque. Without a background pictures keep their transparency.

#include "render/RGBA.h"
#include "render/png/ImageWriter.h"

#include <optional>
#include <string>

// "RRGGBB", six hexadecimal digits, as an opaque colour. Empty with the reason in `error`
// for anything else.
std::optional<RGBA> parseBackground(const std::string& text, std::string& error);

// `pixel` over the opaque `background`, per channel in integers:
//     (channel x alpha + background x (255 - alpha) + 127) / 255, alpha 255.
RGBA overBackground(RGBA pixel, RGBA background);

// `produce`, followed by laying `background` under each row it filled; `produce` itself
// when there is no background.
ImageWriter::RowProducer withBackground(ImageWriter::RowProducer produce, const std::optional<RGBA>& background);
