#pragma once
// Picks a few values out of a document by their paths, the names from the root down
// joined by "/" without the root's own name: "Data/SpawnX", "Data/spawn/pos", "Pos".
// Only compounds on the way to a wanted path are entered; everything else is skipped.
// A wanted list keeps its number and string elements (compound and list elements are
// skipped). Of a path that occurs twice the last value counts.

#include "nbt/Visitor.h"

#include <map>
#include <string>
#include <vector>

namespace NBT {

class PathValues : public Visitor {
public:
    explicit PathValues(std::vector<std::string> wantedPaths) : wanted(std::move(wantedPaths)) {}

    bool visit(const Tag& tag) override;
    bool visit(const Value& element) override;

    // The value at the path, or nullptr when the document has none.
    const Value* find(const std::string& path) const;
    // The elements of the list at the path; empty when there is none.
    const std::vector<Value>& elements(const std::string& path) const;

private:
    bool isWanted(const std::string& path) const;
    bool leadsToWanted(const std::string& path) const;

    std::vector<std::string> wanted;
    std::vector<std::string> open; // the paths of the compounds entered, innermost last
    std::map<std::string, Value> values;
    std::map<std::string, std::vector<Value>> lists;
    std::string listPath;          // the wanted list whose elements arrive
    std::int32_t listRemaining = 0;
};

} // namespace NBT
