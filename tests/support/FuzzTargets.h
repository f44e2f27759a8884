#pragma once
// The readers of untrusted bytes, each wrapped as one fuzz target. The same functions run
// under libFuzzer (tests/fuzz, the CARTOLUX_FUZZ build) and in the normal tests, which
// replay every input kept under tests/data/fuzz/<target>/.
//
// A target returns false when its input breaks a property it checks (the two inflate
// paths disagreeing); crashes, hangs and sanitizer reports are caught by the harness.
//   nbt            the NBT parser, both byte orders
//   region         a whole region file: header, every record, its decompression
//   chunk          the Java chunk decoder on an inflated document
//   inflate        first byte: the wrapping (gzip, zlib, raw); then the data, through both
//                  inflate paths, which must agree; and the LZ4 block stream
//   colors         a block colour file
//   java_level     a Java level.dat, gzip or plain big-endian NBT
//   bedrock_level  a Bedrock level.dat: its header and little-endian NBT
//   leveldb_table  a LevelDB table file (".ldb"), every entry read
//   leveldb_log    a LevelDB write-ahead log (".log"), every entry read
//   subchunk       first byte: the sub-chunk index of the key; then a sub-chunk record,
//                  decoded twice into one chunk (the second finds its section taken)
//   heights        first byte: the dimension (mod 3) whose lowest block the heights count
//                  from; then a height record

#include "common/VectorView.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

const std::vector<std::string>& fuzzTargetNames();
bool runFuzzTarget(const std::string& name, VectorView input);

// The inputs of the subchunk and heights targets made from the records of a real Bedrock
// LevelDB folder, as (target, input) pairs.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bedrockRecordInputs(const std::string& dbFolder);
