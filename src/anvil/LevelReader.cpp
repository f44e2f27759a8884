/*
 * Picks a few values out of a stream of NBT tags, where returning false lets the parser go on into
 * a tag and true skips it. Two flags remember whether the tags now arriving belong to the Version
 * or the WorldGenSettings compound, since names mean different things there. A flag is set when
 * its compound is met and cleared by that compound's End.
 */
#include "anvil/LevelReader.h"

namespace anvil {
namespace {

// Containers inside the two scopes are skipped, so the End that arrives is the scope's own.
bool isContainer(const NBT::Tag& tag) { return tag.is(NBT::TagType::Compound) || tag.is(NBT::TagType::List); }

} // namespace

bool LevelReader::visitVersion(const NBT::Tag& tag) {
    // After this End the following tags are matched against the names of the outer level again.
    if (tag.is(NBT::TagType::End)) inVersion = false;
    else if (tag.isNamed("Id")) info->versionId = tag.get<std::int32_t>();
    else if (tag.isNamed("Name")) info->versionName = tag.get<std::string>();
    // Entering a nested container would deliver its End here too and clear inVersion early, with
    // the rest of Version read as outer tags.
    return isContainer(tag);
}

bool LevelReader::visitWorldGenSettings(const NBT::Tag& tag) {
    // This is the same field RandomSeed fills, so if a file holds both, the one that comes later
    // wins.
    if (tag.is(NBT::TagType::End)) inWorldGenSettings = false;
    else if (tag.isNamed("seed")) info->seed = tag.get<std::int64_t>();
    return isContainer(tag);
}

bool LevelReader::visit(const NBT::Tag& tag) {
    if (inVersion) return visitVersion(tag);
    if (inWorldGenSettings) return visitWorldGenSettings(tag);
    // Data is entered without a flag, so its children are matched by the names below.
    if (tag.isNamed("") || tag.isNamed("Data")) return false;
    if (tag.isNamed("version")) info->formatVersion = tag.get<std::int32_t>();
    else if (tag.isNamed("LevelName")) info->levelName = tag.get<std::string>();
    else if (tag.isNamed("RandomSeed")) info->seed = tag.get<std::int64_t>();
    else if (tag.isNamed("Time")) info->time = tag.get<std::int64_t>();
    else if (tag.isNamed("DayTime")) info->dayTime = tag.get<std::int64_t>();
    else if (tag.isNamed("Version")) inVersion = tag.is(NBT::TagType::Compound);
    else if (tag.isNamed("WorldGenSettings")) inWorldGenSettings = tag.is(NBT::TagType::Compound);
    else return true;
    // False also for Version and WorldGenSettings, so that their children arrive next. Their flags
    // are set only for compounds: a tag of another type brings no End to clear them.
    return false;
}

} // namespace anvil
