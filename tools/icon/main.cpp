// cartolux-icon: writes the program's icon, the same picture the window shows, as a PNG
// file for the desktop's icon theme. The build runs it, so the icon is never kept twice.
//     cartolux-icon OUTPUT.png

#include "app/WindowIcon.h"
#include "render/png/ImageWriter.h"

#include <cstdio>
#include <exception>

namespace {

void writeIcon(const char* path) {
    const std::vector<std::uint8_t> pixels = drawWindowIcon();
    ImageWriter writer(windowIconSize, windowIconSize);
    writer.writePng(path, [&pixels](std::uint32_t row, ImageRow& out) {
        RGBA* line = out.all();
        const std::uint8_t* rgb = &pixels[std::size_t(row) * windowIconSize * 3];
        for (int x = 0; x < windowIconSize; ++x, rgb += 3) line[x] = RGBA{rgb[0], rgb[1], rgb[2], 255};
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cartolux-icon OUTPUT.png\n");
        return 2;
    }
    try {
        writeIcon(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cartolux-icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
