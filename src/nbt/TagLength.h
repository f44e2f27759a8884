#pragma once
// The bytes one named tag takes (a document's root, a palette compound of a Bedrock
// sub-chunk), or one payload, found by stepping over the payload without building or
// reporting anything.
// Containers are followed with a stack of their own, so deep nesting cannot exhaust the
// call stack; nothing is read outside the view. Data the walk cannot step over (an
// unknown type, a negative length, bytes missing) gives -1 without a reason: callers that
// need one parse the tag (Parser.h).

#include "common/VectorView.h"
#include "nbt/TagType.h"

#include <cstdint>

namespace NBT {

std::int64_t namedTagLength(VectorView bytes, Endian endian);
// The bytes the payload of a tag of `type` takes at the start of `bytes`; -1 likewise.
std::int64_t payloadLength(VectorView bytes, std::int32_t type, Endian endian);

} // namespace NBT
