/*
 * Finds the record by name in the test data folder, then inflates it.
 */
#include "support/ChunkRecords.h"

#include "io/Inflate.h"
#include "io/WholeFile.h"
#include "common/Path.h"

std::vector<std::uint8_t> readChunkRecord(const std::string& name) {
    return inflateBytes(readWholeFile(joinPath(CARTOLUX_TEST_DATA, "chunks", name + ".zlib")), zlibWindowBits);
}
