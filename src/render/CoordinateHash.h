#pragma once
// Hash for chunk and region positions used as keys of unordered containers.

#include <cstddef>
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

struct CoordinateHash {
    std::size_t operator()(const glm::ivec2& position) const {
        auto packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(position.x)) << 32) |
                      static_cast<std::uint32_t>(position.y);
        return std::hash<std::uint64_t>{}(packed);
    }
};
