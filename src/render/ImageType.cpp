/*
 * Looks the option text up in a small constant table, where an alias is simply another row with
 * the same value.
 */
#include "render/ImageType.h"

#include <array>
#include <utility>

ImageType imageTypeFromText(const std::string& text) {
    static constexpr std::array<std::pair<const char*, ImageType>, 9> names = {{
        {"chunk", PerChunk},
        {"region", PerRegion},
        {"map", PerRegion},
        {"image", Whole},
        {"image_direct", WholeDirect},
        {"direct", WholeDirect},
        {"tiny_chunk", TinyChunk},
        {"tiny_region", TinyRegion},
        {"web", Web},
    }};
    for (const auto& [name, type] : names)
        if (text == name) return type;
    // Empty text and other capitalisation, such as "Web", also end here.
    return Whole;
}
