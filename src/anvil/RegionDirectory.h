#pragma once
// The region files of one dimension's region folder, ordered by region x, then z.
//
// Iterating opens one region at a time: begin() rescans the folder and opens the first
// region, advancing closes the current one (closeOrDefer) and opens the next. A region
// that fails to open is still visited, with whatever its header gave.

#include "anvil/AnvilRegion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class RegionDirectory {
public:
    using Key = std::pair<std::int32_t, std::int32_t>; // region x, region z
    using Regions = std::map<Key, std::shared_ptr<AnvilRegion>>;

    class Iterator {
    public:
        Iterator(const std::string* folder, Regions::iterator at, Regions::iterator last)
            : folder(folder), at(at), last(last) {}

        const std::shared_ptr<AnvilRegion>& operator*() const { return at->second; }
        AnvilRegion* operator->() const { return at->second.get(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        friend class RegionDirectory;
        void openCurrent();

        const std::string* folder;
        Regions::iterator at;
        Regions::iterator last;
    };

    explicit RegionDirectory(std::string folder) : folder(std::move(folder)) {}

    // Rebuilds `regions` from the folder's file names (RegionFileName.h). File-system
    // errors of the folder other than "not found" are thrown as
    // std::filesystem::filesystem_error. Region files whose status cannot be read, and
    // names with coordinates outside any world, are left out and listed in `skipped`.
    void scan();
    Iterator begin();
    Iterator end();

    std::string folder;
    // When set, scan() leaves out the region files whose (x, z) it refuses, unread.
    std::function<bool(std::int32_t x, std::int32_t z)> wanted;
    Regions regions;
    std::vector<std::string> skipped; // "file: reason", one per file left out by scan()
};
