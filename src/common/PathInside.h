#pragma once
// Whether one path lies inside a folder, however the two are written: relative to the
// working folder, with "." and ".." parts, through links, or naming something that does
// not exist yet. Both are made absolute and normal, and the longest part of each that
// exists is resolved through links, so a path yet to be created is placed where it would
// be created.

#include <string>

// True when `path` is `folder` itself or lies below it.
bool isInsideFolder(const std::string& folder, const std::string& path);
