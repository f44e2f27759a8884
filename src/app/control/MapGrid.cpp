#include "app/control/MapGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest power of two of regions whose span on screen is at least `gap` pixels.
int64_t regionStep(double scale, double gap) {
    int64_t step = 1;
    while (double(regionBlocks * step) * scale < gap && step < (int64_t{1} << 20)) step *= 2;
    return step;
}

// The multiples of `span` blocks from the one at or before `first` to the one at or after `last`.
std::vector<int64_t> bordersAround(double first, double last, int64_t span) {
    std::vector<int64_t> borders;
    for (auto at = int64_t(std::floor(first / double(span))); double(at * span) <= last + double(span); ++at)
        borders.push_back(at * span);
    return borders;
}

} // namespace

RegionGrid regionGrid(const MapViewport& view) {
    RegionGrid grid;
    const double scale = view.scale();
    const BlockPoint topLeft = view.blockAt(0, 0);
    const BlockPoint bottomRight = view.blockAt(view.width(), view.height());
    grid.lineStep = regionStep(scale, minLineGap);
    const int64_t lineSpan = regionBlocks * grid.lineStep;
    for (int64_t x : bordersAround(topLeft.x, bottomRight.x, lineSpan))
        if (double(x) >= topLeft.x && double(x) <= bottomRight.x) grid.columns.push_back(view.screenX(double(x)));
    for (int64_t z : bordersAround(topLeft.z, bottomRight.z, lineSpan))
        if (double(z) >= topLeft.z && double(z) <= bottomRight.z) grid.rows.push_back(view.screenY(double(z)));

    const int64_t labelSpan = regionBlocks * regionStep(scale, minLabelGap);
    for (int64_t z : bordersAround(topLeft.z, bottomRight.z, labelSpan)) {
        const double top = std::max(0.0, view.screenY(double(z)));
        if (std::min(view.height(), view.screenY(double(z + labelSpan))) - top < minLabelGap / 2) continue;
        for (int64_t x : bordersAround(topLeft.x, bottomRight.x, labelSpan)) {
            // A region whose part in view is too narrow for its label leaves it out.
            const double left = std::max(0.0, view.screenX(double(x)));
            if (std::min(view.width(), view.screenX(double(x + labelSpan))) - left < minLabelGap / 2) continue;
            grid.labels.push_back({x / regionBlocks, z / regionBlocks, left + labelInset, top + labelInset});
        }
    }
    return grid;
}
