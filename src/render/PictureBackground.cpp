/*
 * Parses the background colour and lays it under rows by wrapping the function that produces them.
 * The wrapper lets the inner producer fill the row first, then composites every pixel of it.
 */
#include "render/PictureBackground.h"

#include <cctype>
#include <cstdint>

namespace {

// Expects a digit already accepted by isxdigit; any other character gives a meaningless number.
int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    return std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
}

std::uint8_t blend(std::uint8_t channel, std::uint8_t under, std::uint8_t alpha) {
    // Adding 127 before dividing rounds to nearest: 200 over 0 at alpha 128 is (25600 + 127) / 255
    // = 100.
    return static_cast<std::uint8_t>((channel * alpha + under * (255 - alpha) + 127) / 255);
}

} // namespace

std::optional<RGBA> parseBackground(const std::string& text, std::string& error) {
    bool hex = text.size() == 6;
    for (char digit : text) hex = hex && std::isxdigit(static_cast<unsigned char>(digit));
    if (!hex) {
        error = "the background must be a colour of six hexadecimal digits RRGGBB (e.g. 1E90FF), not \"" + text + "\"";
        return std::nullopt;
    }
    // For "1E90FF", byte(0) reads '1' and 'E' as 1 x 16 + 14 = 30.
    auto byte = [&](int at) { return static_cast<std::uint8_t>(hexDigit(text[at]) * 16 + hexDigit(text[at + 1])); };
    return RGBA{byte(0), byte(2), byte(4), 255};
}

RGBA overBackground(RGBA pixel, RGBA background) {
    if (pixel.a == 255) return pixel;
    return RGBA{blend(pixel.r, background.r, pixel.a), blend(pixel.g, background.g, pixel.a),
                blend(pixel.b, background.b, pixel.a), 255};
}

ImageWriter::RowProducer withBackground(ImageWriter::RowProducer produce, const std::optional<RGBA>& background) {
    if (!background) return produce;
    // The producer and the colour are held by value, so the returned function does not depend on
    // the caller's optional staying alive.
    return [produce = std::move(produce), colour = *background](std::uint32_t row, ImageRow& pixels) {
        produce(row, pixels);
        // Pixels the producer left alone are transparent, and take the background.
        RGBA* all = pixels.all();
        for (std::uint32_t x = 0; x < pixels.width(); ++x) all[x] = overBackground(all[x], colour);
    };
}
