#pragma once
// Lets GoogleTest print colours as (R, G, B, A) in failure messages.

#include "render/RGBA.h"

#include <ostream>

inline void PrintTo(const RGBA& color, std::ostream* out) {
    *out << '(' << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", "
         << int(color.a) << ')';
}
