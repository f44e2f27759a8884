#pragma once
// Fills a JavaLevelInfo from the big-endian NBT of a Java level.dat (after gunzip).
// Layout: root { Data { version, LevelName, RandomSeed, Time, DayTime,
// Version { Id, Name }, WorldGenSettings { seed, ... } } }; every other subtree is skipped.
// Since 26.x the file may lack WorldGenSettings (and so the seed); absent tags keep their
// initial values.

#include "anvil/JavaLevelInfo.h"
#include "nbt/Visitor.h"

namespace anvil {

class LevelReader : public NBT::Visitor {
public:
    explicit LevelReader(JavaLevelInfo* info) : info(info) {}

    bool visit(const NBT::Tag& tag) override;

private:
    bool visitVersion(const NBT::Tag& tag);
    bool visitWorldGenSettings(const NBT::Tag& tag);

    JavaLevelInfo* info;
    bool inVersion = false;
    bool inWorldGenSettings = false;
};

} // namespace anvil
