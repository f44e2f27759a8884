/*
 * Copies known top-level tags into the info struct; a false result lets the walk enter a tag, and
 * true skips it.
 */
#include "bedrock/LevelReader.h"

namespace bedrock {

bool LevelReader::visit(const NBT::Tag& tag) {
    // The unnamed root compound must be entered, or none of its tags would be seen.
    if (tag.isNamed("")) return false;
    if (tag.isNamed("WorldVersion")) info->worldVersion = tag.get<std::int32_t>();
    else if (tag.isNamed("LevelName")) info->levelName = tag.get<std::string>();
    else if (tag.isNamed("RandomSeed")) info->seed = tag.get<std::int64_t>();
    else if (tag.isNamed("Time")) info->time = tag.get<std::int64_t>();
    else if (tag.isNamed("currentTick")) info->currentTick = tag.get<std::int64_t>();
    else if (tag.isNamed("InventoryVersion")) info->inventoryVersion = tag.get<std::string>();
    else if (tag.isNamed("lastOpenedWithVersion")) listRemaining = tag.listSize();
    else return true;
    return false;
}

bool LevelReader::visit(const NBT::Value& element) {
    // The count set at the list's tag says how many of the following values belong to it.
    if (listRemaining > 0) {
        info->lastOpenedWithVersion.push_back(element.get<std::int32_t>());
        --listRemaining;
    }
    return false;
}

} // namespace bedrock
