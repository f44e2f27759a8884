/*
 * Checks the function that measures one named tag without delivering it, using the full parser as
 * the reference. Sample documents are encoded in both byte orders, measured by both, and then cut
 * at each shorter length, where the measure must be -1. A last test covers tags that are refused,
 * including one nested too deeply for the quick walk but not for the parser.
 */
#include "nbt/TagLength.h"

#include "nbt/Parser.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NBT::Endian;
using NBT::TagType;

namespace {

struct Document {
    const char* name;
    NbtNode root;
};

// What the parser reads of the document when it steps over the whole root.
std::int64_t parsedLength(const std::vector<std::uint8_t>& bytes, Endian endian) {
    // The parser is local, so its error text is lost; callers see a failure only as -1.
    NBT::Parser parser;
    return parser.parse(bytes, [](const NBT::Tag&) { return true; }, {}, endian);
}

// Gives depth + 1 compounds inside one another, since the one with the leaf comes first:
// nested(40) has 41.
NbtNode nested(int depth) {
    NbtNode node = nbtCompound({{"leaf", nbtInt(7)}});
    for (int i = 0; i < depth; ++i) node = nbtCompound({{"inner", node}});
    return node;
}

class TagLengths : public ::testing::TestWithParam<Document> {};

// The length is the parser's, in both byte orders, with trailing bytes after the tag; every
// shorter prefix gives -1.
TEST_P(TagLengths, MatchWhatTheParserReads) {
    for (Endian endian : {Endian::Little, Endian::Big}) {
        std::vector<std::uint8_t> bytes = encodeNbt(GetParam().root, endian, "root");
        const auto length = static_cast<std::int64_t>(bytes.size());
        // Confirms the reference first, so that a fault in the encoder or parser is not blamed on
        // the measured function.
        ASSERT_EQ(parsedLength(bytes, endian), length);
        // These bytes are a complete empty compound, so a measure that ran on into the next tag
        // would come out 4 too long.
        bytes.insert(bytes.end(), {10, 0, 0, 0});
        EXPECT_EQ(NBT::namedTagLength(bytes, endian), length);
        // The cut is a view over the full buffer, so the missing bytes still lie in memory behind
        // it. Only respect for the view's size gives -1.
        for (std::size_t cut = 0; cut < static_cast<std::size_t>(length); ++cut)
            ASSERT_EQ(NBT::namedTagLength(VectorView(bytes.data(), cut), endian), -1) << cut;
    }
}

// The "every number" document takes 7 bytes of root header, 6 * 4 for types and names, 27 of
// payload and 1 for End: 59. GoogleTest does not accept spaces in test names, hence the
// underscores from the lambda.
INSTANTIATE_TEST_SUITE_P(
    Documents, TagLengths,
    ::testing::Values(
        Document{"palette entry", nbtCompound({{"name", nbtString("minecraft:stone")},
                                               {"states", nbtCompound({{"stone_type", nbtString("granite")},
                                                                       {"age", nbtInt(3)}})},
                                               {"version", nbtInt(17959425)}})},
        Document{"every number", nbtCompound({{"b", nbtByte(1)}, {"s", nbtShort(2)}, {"i", nbtInt(3)}, {"l", nbtLong(4)},
                                              {"f", nbtFloat(5)}, {"d", nbtDouble(6)}})},
        Document{"arrays", nbtCompound({{"bytes", nbtByteArray({1, 2, 3})}, {"ints", nbtIntArray({4, 5})},
                                        {"longs", nbtLongArray({6})}, {"none", nbtIntArray({})}})},
        Document{"lists", nbtCompound({{"numbers", nbtList(TagType::Short, {nbtShort(1), nbtShort(2)})},
                                       {"empty", nbtList(TagType::End, {})},
                                       {"strings", nbtList(TagType::String, {nbtString("a"), nbtString("bc")})},
                                       {"lists", nbtList(TagType::List, {nbtList(TagType::Int, {nbtInt(1)}),
                                                                         nbtList(TagType::End, {})})},
                                       {"compounds", nbtList(TagType::Compound, {nbtCompound({}),
                                                                                 nbtCompound({{"x", nbtInt(1)}})})}})},
        Document{"nested compounds", nested(40)}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// Counts are little-endian here, so 2, 0, 0, 0 means two elements. An unknown element type is
// refused even with a count of zero, and End elements with a positive count are refused although
// the parser takes such a list as empty.
TEST(TagLength, RefusesWhatItCannotStepOver) {
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},
        {0},                                  // End has no payload to measure
        {13, 0, 0},                           // unknown type
        {7, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},    // negative array length
        {9, 0, 0, 0, 2, 0, 0, 0},             // list of End with elements
        {9, 0, 0, 14, 1, 0, 0, 0, 0},         // list of an unknown type
        {9, 0, 0, 14, 0, 0, 0, 0},            // the same without elements
    };
    for (const auto& bytes : refused) EXPECT_EQ(NBT::namedTagLength(bytes, Endian::Little), -1);
    // Nesting deeper than the walk follows is left to the parser.
    const auto deep = encodeNbt(nested(100), Endian::Little);
    // So -1 does not prove that a tag is damaged: the parser still measures these 101 nested
    // compounds in full.
    EXPECT_EQ(NBT::namedTagLength(deep, Endian::Little), -1);
    EXPECT_EQ(parsedLength(deep, Endian::Little), static_cast<std::int64_t>(deep.size()));
}

} // namespace
