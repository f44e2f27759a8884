#pragma once
// Reads a file into memory in one piece, holding an open-file slot while the file is open.
// A file that cannot be opened or read, or that is not a regular file (a folder, a
// device), gives an empty vector.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file longer than maxSize gives an empty vector too.
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::size_t maxSize = SIZE_MAX);

// Up to `length` bytes from `offset`, fewer where the file ends; empty on the same failures.
std::vector<std::uint8_t> readFileRange(const std::string& path, std::uint64_t offset, std::uint64_t length);
// The same into the memory `allocate(size)` returns, which is asked for once, and only when
// there is something to read; returns the number of bytes read.
std::size_t readFileRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                          const std::function<std::uint8_t*(std::size_t)>& allocate);

// Only regular files have a size to read: the stream of a folder opens on some systems
// but reports no usable size.
bool isRegularFile(const std::string& path);
