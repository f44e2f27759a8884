#pragma once
// Receives what the parser reads, in document order. The answer to a compound, or to a
// list with at least one element, is "skip it" (true) or "descend into it" (false); the
// answer to anything else has no effect.

#include "nbt/Tag.h"

namespace NBT {

class Visitor {
public:
    virtual ~Visitor() = default;
    // Every named tag outside a skipped subtree: the root, and one End per closed compound.
    virtual bool visit(const Tag& tag) = 0;
    // Every list element outside a skipped subtree.
    virtual bool visit(const Value& /*element*/) { return false; }
};

} // namespace NBT
