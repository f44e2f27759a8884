/*
 * Follows the parser's tags with a stack of compound paths, answering true to skip what no wanted
 * path needs and storing the rest for lookup afterwards.
 */
#include "nbt/PathValues.h"

#include <algorithm>

namespace NBT {

bool PathValues::isWanted(const std::string& path) const { return std::ranges::find(wanted, path) != wanted.end(); }

bool PathValues::leadsToWanted(const std::string& path) const {
    // The slash keeps whole names apart: "Data/spawn" leads to "Data/spawn/pos" but not to
    // "Data/spawnX". The root's empty prefix matches every wanted path.
    const std::string prefix = path.empty() ? std::string() : path + "/";
    return std::ranges::any_of(wanted, [&prefix](const std::string& w) { return w.starts_with(prefix); });
}

bool PathValues::visit(const Tag& tag) {
    listRemaining = 0;
    if (tag.is(TagType::End)) {
        if (!open.empty()) open.pop_back();
        return false;
    }
    // The root's own name is not part of a path.
    const std::string path = open.empty() ? std::string()
                             : open.back().empty() ? tag.name
                                                   : open.back() + "/" + tag.name;
    if (tag.is(TagType::Compound)) {
        // A skipped compound delivers no End tag, so it must not be pushed.
        if (!leadsToWanted(path)) return true;
        open.push_back(path);
        return false;
    }
    if (!isWanted(path)) return true;
    values[path] = tag;
    if (tag.is(TagType::List)) {
        lists[path].clear();
        listPath = path;
        listRemaining = tag.listSize();
    }
    return false;
}

bool PathValues::visit(const Value& element) {
    // Skipping nested containers keeps their contents from being counted as elements of the wanted
    // list.
    if (element.is(TagType::Compound) || element.is(TagType::List)) return true;
    if (listRemaining <= 0) return false;
    --listRemaining;
    lists[listPath].push_back(element);
    return false;
}

const Value* PathValues::find(const std::string& path) const {
    const auto found = values.find(path);
    return found == values.end() ? nullptr : &found->second;
}

const std::vector<Value>& PathValues::elements(const std::string& path) const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<Value> none;
    const auto found = lists.find(path);
    return found == lists.end() ? none : found->second;
}

} // namespace NBT
