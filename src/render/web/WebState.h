#pragma once
// What a web map folder was drawn from, kept in the folder so that the next run redraws
// only what changed: a key of everything that decides the pixels besides the world's files
// (options, colours, the world folder), each source file with its size and modification
// time, the level-0 tiles drawn and the lowest level. It is written last, under a temporary
// name renamed over the old one, so a run that stops early leaves the previous state, and
// the next run redraws whatever differs from it.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

inline constexpr const char* webStateFileName = "cartolux-state.json";

// One file the map is drawn from: a region file, which draws one level-0 tile, or a file
// of a store that may hold any part of the world (a Bedrock world's LevelDB files).
struct WebSource {
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds of the file's clock
    bool coversRegion = false;
    std::int32_t x = 0; // the region, when coversRegion
    std::int32_t z = 0;

    bool sameFile(const WebSource& other) const { return size == other.size && modified == other.modified; }
};

// Reads the size and modification time of the file at `path`; false when it cannot.
bool stampFile(const std::string& path, WebSource& source);

struct WebState {
    std::string settingsKey;
    int lowestLevel = 0;
    std::map<std::string, WebSource> sources;             // by file name
    std::set<std::pair<std::int32_t, std::int32_t>> drawn; // level-0 tiles (x, y) that hold pixels
};

// False when the file is missing, damaged or not a state of this program (then `state`
// is left empty): the map is drawn anew.
bool readWebState(const std::string& path, WebState& state);
// Replaces the file at once; false (logged) when it could not be written.
bool writeWebState(const std::string& path, const WebState& state);
