#pragma once
// Fills a BedrockLevelInfo from the little-endian NBT of a Bedrock level.dat (the body
// after its 8-byte header). Only top-level tags are read; every other subtree is skipped.

#include "bedrock/BedrockLevelInfo.h"
#include "nbt/Visitor.h"

namespace bedrock {

class LevelReader : public NBT::Visitor {
public:
    explicit LevelReader(BedrockLevelInfo* info) : info(info) {}

    bool visit(const NBT::Tag& tag) override;
    bool visit(const NBT::Value& element) override;

private:
    BedrockLevelInfo* info;
    std::int32_t listRemaining = 0; // "lastOpenedWithVersion" elements still expected
};

} // namespace bedrock
