#pragma once
// All region results of one render run and the whole-dimension picture composed from them
// row by row (Whole, WholeDirect, TinyChunk and TinyRegion). Regions without data leave
// their pixels transparent.

#include "render/CoordinateHash.h"
#include "render/RegionRenderData.h"
#include "render/RenderSettings.h"
#include "render/WholeImage.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class WorldRender {
public:
    enum class ImageResult { NotNeeded, Written, Failed };

    explicit WorldRender(std::shared_ptr<RenderSettings> settings) : settings(std::move(settings)) {}

    // Keeps the result under its (x, z) unless it holds nothing or the key is taken.
    void addRegion(std::shared_ptr<RegionRenderData> region);
    // Writes the whole image to the settings' output; NotNeeded when the layout has no
    // whole image or no region holds data.
    ImageResult renderImage();
    void connectProgress(std::function<void(int)> callback);

    std::unordered_map<glm::ivec2, std::shared_ptr<RegionRenderData>, CoordinateHash> regions;
    std::shared_ptr<RenderSettings> settings;
    std::string problem; // why renderImage failed before writing, for the user; or empty

private:
    bool holdsData(const RegionRenderData& region) const;
    bool findBounds(ImageRenderData& bounds) const;
};
