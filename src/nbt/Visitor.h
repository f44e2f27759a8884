#pragma once
// Receives what the parser reads, in document order. The answer to a compound, or to a
// list with at least one element, is "skip it" (true) or "descend into it" (false); the
// answer to anything else has no effect.

#include "nbt/Tag.h"

#include <string_view>

namespace NBT {

class Visitor {
public:
    virtual ~Visitor() = default;
    // Every named tag outside a skipped subtree: the root, and one End per closed compound.
    virtual bool visit(const Tag& tag) = 0;
    // Every list element outside a skipped subtree.
    virtual bool visit(const Value& /*element*/) { return false; }
    // Asked for each named byte, int or long array before it is read: true steps over
    // its bytes, and the tag is not visited. Arrays are the bulk of most documents, and
    // copying one that is not wanted costs more than the rest of its tag.
    virtual bool skipArray(std::string_view /*name*/) { return false; }
};

} // namespace NBT
