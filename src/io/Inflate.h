#pragma once
// Decompression of deflate data in its three wrappings: gzip (RFC 1952: Java level.dat,
// chunk compression 1), zlib (RFC 1950: chunk compression 2, LevelDB blocks 2) and raw
// deflate (RFC 1951: LevelDB blocks 4). Only the first gzip member is read.
//
// Every inflate stops at a limit on its output (inflateLimit unless the caller passes a
// smaller one): a few KB of damaged or hostile data can claim gigabytes, and such data is
// reported as TooLarge with no bytes. Damaged data is reported as Damaged, with what was
// inflated before the damage, possibly nothing.
//
// Two paths decode the same data: a fast one (libdeflate on the whole buffer, when built
// with it, then zlib) and a streaming one (zlib first). Both give the same status and the
// same bytes on every input: data that either decoder reads whole is Complete, with the
// bytes of that decoder.
//
// Callers that only want bytes use inflateBytes: it is capped the same way, and gives no
// bytes for data over the limit, so a caller that treats "no bytes" as corrupt needs no
// more code. Callers that must tell the three cases apart use inflateWithStatus.

#include "common/VectorView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int gzipWindowBits = 31;
inline constexpr int zlibWindowBits = 15;
inline constexpr int rawDeflateWindowBits = -15;

// Real chunk documents inflate to 10-300 KB (a 1.18+ chunk of 24 full sections with light
// is about 300 KB; the chunks of the test worlds stay under 100 KB), and a chunk the game
// writes into its region file is at most 255 sectors (1 MB) compressed, which NBT's
// typical 5-20x ratio turns into at most about 20 MB; LevelDB blocks are a few KB. 32 MB
// keeps a wide margin above all of these while every worker thread can afford it at once.
inline constexpr std::size_t inflateLimit = std::size_t{32} << 20;

enum class InflateStatus {
    Complete, // the stream ended properly; `bytes` is the whole content
    Damaged,  // empty, cut or broken data; `bytes` is what came before the damage
    TooLarge, // the content is longer than the limit; `bytes` is empty
};

struct Inflated {
    std::vector<std::uint8_t> bytes;
    InflateStatus status = InflateStatus::Damaged;
};

Inflated inflateWithStatus(VectorView input, int windowBits, std::size_t limit = inflateLimit);
// The same answer, through zlib's streaming inflater first.
Inflated inflateStreamingWithStatus(VectorView input, int windowBits, std::size_t limit = inflateLimit);

// The bytes of the two above: the content, or what came before the damage, or nothing when
// the content is longer than the limit.
std::vector<std::uint8_t> inflateBytes(VectorView input, int windowBits = gzipWindowBits,
                                       std::size_t limit = inflateLimit);
std::vector<std::uint8_t> inflateStreaming(VectorView input, int windowBits, std::size_t limit = inflateLimit);

// Inflates many small buffers one after another (the blocks of a table) with one
// decompressor and one output room kept between calls, so that once the room has grown to
// the largest content nothing is allocated, cleared or copied per buffer. Each answer is
// that of inflateWithStatus; `content` stays valid until the next call.
class BlockInflater {
public:
    BlockInflater();
    ~BlockInflater();
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;

    InflateStatus inflate(VectorView input, int windowBits, std::size_t limit, VectorView& content);

private:
    struct Fast;
    std::unique_ptr<Fast> fast; // null without libdeflate
    Inflated slow;              // the answer of inflateWithStatus, when the fast path gave none
};
