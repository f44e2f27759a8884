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

#include "common/VectorView.h"

#include <string>
#include <vector>

const std::vector<std::string>& fuzzTargetNames();
bool runFuzzTarget(const std::string& name, VectorView input);
