#include "render/LonelyFilter.h"

void LonelyFilter::add(glm::ivec2 coordinate) {
    const glm::ivec2 neighbours[] = {{coordinate.x + 1, coordinate.y},
                                     {coordinate.x, coordinate.y + 1},
                                     {coordinate.x - 1, coordinate.y},
                                     {coordinate.x, coordinate.y - 1}};
    bool found = false;
    for (const auto& neighbour : neighbours) {
        if (!seen.contains(neighbour)) continue;
        linked.insert(neighbour);
        found = true;
    }
    if (found) linked.insert(coordinate);
    seen.insert(coordinate);
}
