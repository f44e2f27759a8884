#pragma once
// A key of everything besides the world's files that decides the pixels of a web map:
// the options (all but those that only change how or how fast files are written), the
// bytes of the block colour file and of the block variants file beside it. A map drawn
// with another key is drawn anew.

#include "render/Options.h"

#include <string>

// `colorFile` is the colour file the render loads.
std::string webSettingsKey(const Options& options, const std::string& colorFile);
