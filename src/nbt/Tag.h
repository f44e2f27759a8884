#pragma once
// A named tag as the parser hands it to a visitor: its value and its name. The End tag
// that closes a compound has an empty name.

#include "nbt/Value.h"

#include <string>
#include <string_view>

namespace NBT {

struct Tag : Value {
    std::string name; // the stream's bytes, not transcoded

    bool isNamed(std::string_view text) const { return name == text; }
};

} // namespace NBT
