#pragma once
// Streaming NBT parser for both byte orders. It walks the bytes once and builds no tree:
// every named tag goes to onTag, every list element to onValue, and subtrees the callee
// answers "skip" to are stepped over without building anything, as are the arrays a
// Visitor declines (Visitor::skipArray).
//
// Encoding: a named tag is a type byte, then (unless End) a uint16 name length and the
// name, then the payload. A document is one named Compound, the root, closed by its End.
// parse returns the bytes the root occupies (so several roots back to back can be read
// one after the other), or -1 with the reason in `error`. It never reads outside the view.

#include "common/VectorView.h"
#include "nbt/Visitor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace NBT {

class Parser {
public:
    using TagCallback = std::function<bool(const Tag&)>;
    using ValueCallback = std::function<bool(const Value&)>;

    std::int64_t parse(VectorView bytes, Visitor& visitor, Endian endian);
    // An empty callable answers false.
    std::int64_t parse(VectorView bytes, const TagCallback& onTag, const ValueCallback& onValue,
                       Endian endian);

    std::string error; // the most recent failure; a successful parse leaves it alone
};

} // namespace NBT
