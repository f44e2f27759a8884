#include "render/RenderPass.h"

RenderPass composePipeline(const PassRegistry& registry, const std::vector<std::string>& names) {
    std::vector<RenderPass> passes;
    for (const std::string& name : names) {
        auto found = registry.find(name);
        if (found != registry.end()) passes.push_back(found->second);
    }
    return [passes = std::move(passes)](RenderPassData& data) {
        for (const RenderPass& pass : passes) {
            if (data.position.y < 0.0f) return;
            pass(data);
        }
    };
}

RGBA renderColumn(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& passColors,
                  int x, int z, OverCache* overCache) {
    static const glm::vec3 down(0.0f, -1.0f, 0.0f);
    RenderPassData data{passColors, chunk, down,
                        glm::vec3(static_cast<float>(x), static_cast<float>(chunk.maxY()), static_cast<float>(z)), RGBA{},
                        overCache};
    pipeline(data);
    return data.color;
}
