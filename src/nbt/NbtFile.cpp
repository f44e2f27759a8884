/*
 * Chains reading, inflating and parsing, each step stopping the rest when it yields nothing.
 */
#include "nbt/NbtFile.h"

#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "nbt/Parser.h"

namespace NBT {

bool parseGzipFile(const std::string& path, Visitor& visitor, std::string& error) {
    const std::vector<std::uint8_t> file = readWholeFile(path, maxNbtFileSize);
    if (file.empty()) {
        error = "cannot be read, is empty or is too large";
        return false;
    }
    const std::vector<std::uint8_t> document = inflateBytes(file, gzipWindowBits);
    if (document.empty()) {
        error = "is not gzip data";
        return false;
    }
    Parser parser;
    // Tags reach the visitor during the parse, so after a failure it may already hold values from
    // the part before it.
    if (parser.parse(document, visitor, Endian::Big) <= 0) {
        error = parser.error.empty() ? "holds no NBT document" : parser.error;
        return false;
    }
    return true;
}

} // namespace NBT
