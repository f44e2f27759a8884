#pragma once
// Real chunk records for the tests: tests/data/chunks/NAME.zlib holds one record's
// payload as the region file stores it (zlib), cut out by scripts/extract-chunk-record.py.

#include <cstdint>
#include <string>
#include <vector>

// The inflated NBT of the record, empty when the file is missing.
std::vector<std::uint8_t> readChunkRecord(const std::string& name);
