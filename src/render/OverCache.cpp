#include "render/OverCache.h"

#include "render/ColorMath.h"

namespace {

constexpr int plainWeight = 128;

} // namespace

RGBA OverCache::compute(RGBA top, RGBA bottom) { return ::over(top, bottom, plainWeight); }
