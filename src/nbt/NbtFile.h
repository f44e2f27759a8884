#pragma once
// Parsing a gzip-compressed NBT file (a Java level.dat or player file) with a visitor.
// The file is read whole (at most maxNbtFileSize bytes) and inflated within the limit of
// io/Inflate.h. False with `error` set when the file cannot be read, does not inflate or
// does not parse; nothing is thrown.

#include "nbt/Visitor.h"

#include <cstddef>
#include <string>

namespace NBT {

inline constexpr std::size_t maxNbtFileSize = std::size_t{16} << 20;

bool parseGzipFile(const std::string& path, Visitor& visitor, std::string& error);

} // namespace NBT
