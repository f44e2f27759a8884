#pragma once
// The block colour file that the build puts beside the programs, loaded once for the tests
// that compare rendered pixels with the colours of named blocks.

#include "render/BlockColorTable.h"
#include "render/RGBA.h"

#include <string>

std::string shippedColorFile();
const BlockColorTable& shippedColors();
// The shipped colour of a block name.
RGBA colorOf(const std::string& name);
