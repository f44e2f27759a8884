#pragma once
// The payload of one render job: what to render, where to, and which dimension.

#include <string>

struct InOutData {
    std::string input;  // world folder, custom folder, region folder or "db" folder
    std::string output; // the picture ("image") or the folder of pictures ("map")
    int dimension = 0;
};
