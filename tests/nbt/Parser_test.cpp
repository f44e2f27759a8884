/*
 * Tests the NBT parser on documents built in memory: which tags and list elements it delivers,
 * what values they hold, how skip answers steer it, and how broken input ends. A test encodes a
 * tree of nodes, parses the bytes with callbacks or a visitor, and compares what was seen and the
 * returned length. An answer of true asks the parser to step over the contents of a tag or
 * element, false to go into it. Success returns the bytes used by one root; failure returns -1 and
 * leaves a reason in the parser's error.
 */
#include "nbt/Parser.h"

#include "common/ByteOrder.h"
#include "support/NbtBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

using NBT::Endian;
using NBT::Parser;
using NBT::TagType;

namespace {

// The length -1 as four raw bytes, which read the same in either byte order.
const std::vector<std::uint8_t> minusOne{0xFF, 0xFF, 0xFF, 0xFF};

// Records what the parser delivers as "name:type" for tags and "[type]" for list
// elements, answering "skip" for the names and element types it is given.
struct Recorder {
    // Kept in order of delivery. An unnamed root shows as ":10" and an End tag as ":0", since both
    // have empty names.
    std::vector<std::string> seen;
    std::vector<std::string> skipNames;
    std::vector<std::int32_t> skipElementTypes;

    // The callback holds a pointer to this recorder, so the recorder must stay in place and alive
    // until the parse is over.
    Parser::TagCallback onTag() {
        return [this](const NBT::Tag& tag) {
            // Recorded before the answer is worked out, so a skipped tag still appears once itself
            // and only its contents are missing.
            seen.push_back(tag.name + ":" + std::to_string(tag.type));
            for (const auto& name : skipNames)
                if (tag.isNamed(name)) return true;
            return false;
        };
    }
    Parser::ValueCallback onValue() {
        return [this](const NBT::Value& value) {
            seen.push_back("[" + std::to_string(value.type) + "]");
            for (auto type : skipElementTypes)
                if (value.type == type) return true;
            return false;
        };
    }
};

// Pass a parser to read its error afterwards or to carry its state into another parse; otherwise a
// fresh local one is used and its error is lost with it.
std::int64_t parseRecording(const std::vector<std::uint8_t>& bytes, Recorder& recorder,
                            Endian endian = Endian::Big, Parser* parser = nullptr) {
    Parser local;
    Parser& used = parser ? *parser : local;
    return used.parse(bytes, recorder.onTag(), recorder.onValue(), endian);
}

// One member for each type that carries data. Negative numbers reveal a lost sign, -5000000000
// does not fit in 32 bits, patterns such as 0x01020304 change when their bytes are reversed, and
// 1.5 and -2.25 are exact in binary.
NbtNode everyType() {
    return nbtCompound({
        {"byte", nbtByte(-5)},
        {"short", nbtShort(-300)},
        {"int", nbtInt(-70000)},
        {"long", nbtLong(-5000000000LL)},
        {"float", nbtFloat(1.5f)},
        {"double", nbtDouble(-2.25)},
        {"bytes", nbtByteArray({1, -2, 3})},
        {"text", nbtString("minecraft:stone")},
        {"ints", nbtIntArray({1, -2, 0x01020304})},
        {"longs", nbtLongArray({1, -2, 0x0102030405060708LL})},
        {"numbers", nbtList(TagType::Short, {nbtShort(7), nbtShort(8)})},
        {"inner", nbtCompound({{"x", nbtInt(42)}})},
    });
}

// Runs a test once with big-endian and once with little-endian input; the tests pass GetParam() to
// the encoder and the parser alike.
class BothByteOrders : public testing::TestWithParam<Endian> {};
INSTANTIATE_TEST_SUITE_P(NbtParser, BothByteOrders, testing::Values(Endian::Big, Endian::Little));

TEST_P(BothByteOrders, DeliversEveryTypeWithItsValue) {
    auto bytes = encodeNbt(everyType(), GetParam(), "root");
    std::vector<std::string> names;
    std::int64_t sum = 0;
    std::vector<std::int32_t> ints;
    std::vector<std::int64_t> longs;
    std::vector<std::int8_t> byteArray;
    std::string text;
    double reals = 0;
    auto onTag = [&](const NBT::Tag& tag) {
        names.push_back(tag.name);
        EXPECT_EQ(tag.endian, GetParam());
        // Reading the narrower types as 64 bits also checks that they are widened with their sign:
        // the byte 0xFB must add -5, not 251.
        if (tag.isNamed("byte") || tag.isNamed("short") || tag.isNamed("int") || tag.isNamed("long"))
            sum += tag.get<std::int64_t>();
        if (tag.isNamed("float") || tag.isNamed("double")) reals += tag.get<double>();
        if (tag.isNamed("ints")) ints = tag.get<std::vector<std::int32_t>>();
        if (tag.isNamed("longs")) longs = tag.get<std::vector<std::int64_t>>();
        if (tag.isNamed("bytes")) byteArray = tag.get<std::vector<std::int8_t>>();
        if (tag.isNamed("text")) text = tag.get<std::string>();
        if (tag.isNamed("x")) sum += tag.get<std::int32_t>();
        return false;
    };
    std::vector<std::int16_t> elements;
    // List elements have no names and come through this callback, so "numbers" appears once among
    // the names while its 7 and 8 land here.
    auto onValue = [&](const NBT::Value& value) {
        elements.push_back(value.get<std::int16_t>());
        return false;
    };
    Parser parser;
    EXPECT_EQ(parser.parse(bytes, onTag, onValue, GetParam()), static_cast<std::int64_t>(bytes.size()));
    // The two empty names at the end are End tags, first that of "inner", then that of the root.
    // The root itself is named "root" here.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "byte", "short", "int", "long", "float", "double",
                                               "bytes", "text", "ints", "longs", "numbers", "inner", "x",
                                               "", ""}));
    // The total is -5000070263; one number misread or missed would shift it.
    EXPECT_EQ(sum, -5 - 300 - 70000 - 5000000000LL + 42);
    EXPECT_DOUBLE_EQ(reals, 1.5 - 2.25);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{1, -2, 0x01020304}));
    EXPECT_EQ(longs, (std::vector<std::int64_t>{1, -2, 0x0102030405060708LL}));
    EXPECT_EQ(byteArray, (std::vector<std::int8_t>{1, -2, 3}));
    EXPECT_EQ(text, "minecraft:stone");
    EXPECT_EQ(elements, (std::vector<std::int16_t>{7, 8}));
    EXPECT_TRUE(parser.error.empty());
}

// The first get() may reverse the stored words in place. A second reversal would turn 0x11223344
// into 0x44332211, so both a repeated call and a copy that shares the storage must know that the
// order is already settled.
TEST_P(BothByteOrders, ArrayOrderIsFixedOnceAndSharedByCopies) {
    auto bytes = encodeNbt(nbtCompound({{"ints", nbtIntArray({0x11223344, -1, 5})}}), GetParam());
    std::vector<NBT::Tag> kept;
    Parser parser;
    parser.parse(bytes, [&](const NBT::Tag& tag) {
        if (tag.isNamed("ints")) kept.push_back(tag);
        return false;
    }, {}, GetParam());
    ASSERT_EQ(kept.size(), 1u);
    // Copied before the first get(), so the copy can learn of the change only through what it
    // shares with the original.
    NBT::Tag copy = kept[0];
    std::vector<std::int32_t> expected{0x11223344, -1, 5};
    EXPECT_EQ(kept[0].get<std::vector<std::int32_t>>(), expected);
    EXPECT_EQ(kept[0].get<std::vector<std::int32_t>>(), expected);
    EXPECT_EQ(copy.get<std::vector<std::int32_t>>(), expected);
}

// storedLongs hands out a long array as stored and says whether its bytes still need
// reversing; once get() has put the array into host order, they do not.
TEST_P(BothByteOrders, StoredLongsSayWhetherTheirBytesAreReversed) {
    const std::vector<std::int64_t> longs{0x0102030405060708LL, -2};
    auto bytes = encodeNbt(nbtCompound({{"longs", nbtLongArray(longs)}, {"int", nbtInt(3)}}), GetParam());
    std::vector<NBT::Tag> kept;
    Parser parser;
    parser.parse(bytes, [&](const NBT::Tag& tag) {
        // Drops the unnamed root and the End tag, which leaves "longs" at index 0 and "int" at
        // index 1.
        if (!tag.name.empty() && !tag.is(TagType::End)) kept.push_back(tag);
        return false;
    }, {}, GetParam());
    ASSERT_EQ(kept.size(), 2u);
    bool reversed = false;
    std::vector<std::int64_t> stored = kept[0].storedLongs(reversed);
    // Reversal is needed when the input order differs from the host's. On a little-endian host,
    // big-endian input gives true != false, so true; little-endian input gives false != false, so
    // false.
    EXPECT_EQ(reversed, (GetParam() == Endian::Big) != (std::endian::native == std::endian::big));
    for (auto& word : stored) word = reversed ? reverseBytes(word) : word;
    EXPECT_EQ(stored, longs);
    // Called only for its effect on the stored array; the result is dropped.
    kept[0].get<std::vector<std::int64_t>>();
    EXPECT_EQ(kept[0].storedLongs(reversed), longs);
    EXPECT_FALSE(reversed);
    EXPECT_TRUE(kept[1].storedLongs(reversed).empty()) << "not a long array";
}

// Copies taken during a callback must keep their contents while the parser moves on to later tags.
// The second array is shorter than the first, so storage reused between them would show as a
// changed {1, 2}.
TEST(NbtParser, KeptCopiesSurviveLaterTags) {
    auto bytes = encodeNbt(nbtCompound({
        {"a", nbtString("first")},
        {"b", nbtString("second")},
        {"list", nbtList(TagType::String, {nbtString("third"), nbtString("fourth")})},
        {"c", nbtLongArray({1, 2})},
        {"d", nbtLongArray({3})},
    }));
    std::vector<NBT::Value> kept;
    Parser parser;
    // One callback serves tags and list elements alike, because a tag can be passed as a value.
    // Stored as a Value, it loses its name, so the checks below go by position.
    auto keep = [&](const NBT::Value& value) {
        if (value.is(TagType::String) || value.is(TagType::LongArray)) kept.push_back(value);
        return false;
    };
    parser.parse(bytes, keep, keep, Endian::Big);
    // Two strings, two list elements and two long arrays. The root, the list itself and the End
    // tag fail the type test.
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_EQ(kept[0].get<std::string>(), "first");
    EXPECT_EQ(kept[1].get<std::string>(), "second");
    EXPECT_EQ(kept[2].get<std::string>(), "third");
    EXPECT_EQ(kept[3].get<std::string>(), "fourth");
    EXPECT_EQ(kept[4].get<std::vector<std::int64_t>>(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(kept[5].get<std::vector<std::int64_t>>(), (std::vector<std::int64_t>{3}));
}

// A number can be read as a wider number, but a read that makes no sense for the type gives zero
// or an empty result instead of an error.
TEST(NbtParser, MismatchedTypesReadAsZeroOrEmpty) {
    auto bytes = encodeNbt(nbtCompound({{"b", nbtByte(-3)}, {"s", nbtString("x")}, {"f", nbtFloat(1e30f)}}));
    Parser parser;
    parser.parse(bytes, [](const NBT::Tag& tag) {
        if (tag.isNamed("b")) {
            EXPECT_EQ(tag.get<std::int32_t>(), -3);
            EXPECT_TRUE(tag.get<std::string>().empty());
            EXPECT_TRUE(tag.get<std::vector<std::int64_t>>().empty());
            EXPECT_TRUE(tag.copyBytes().empty());
        }
        if (tag.isNamed("s")) {
            EXPECT_EQ(tag.get<std::int32_t>(), 0);
        }
        if (tag.isNamed("f")) {
            // 1e30 is far beyond 32 bits, and converting such a float directly is undefined in
            // C++, so the range has to be checked before the cast.
            EXPECT_EQ(tag.get<std::int32_t>(), 0) << "out of range";
        }
        return false;
    }, {}, Endian::Big);
}

TEST(NbtParser, RootAnsweredSkipIsMeasuredWhole) {
    auto bytes = encodeNbt(everyType());
    Recorder recorder;
    recorder.skipNames = {""};
    EXPECT_EQ(parseRecording(bytes, recorder), static_cast<std::int64_t>(bytes.size()));
    // Skipping the root leaves out its End tag as well, yet the returned length still covers it.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{":10"}));
}

// The returned length is the offset of the next root. The first document takes 3 bytes of header,
// 22 for "name" and its text and 1 for End, so the second starts at byte 26 and takes 12 more.
TEST(NbtParser, RootsBackToBackAreReadOneAfterTheOther) {
    auto first = encodeNbt(nbtCompound({{"name", nbtString("minecraft:air")}}), Endian::Little);
    auto second = encodeNbt(nbtCompound({{"val", nbtShort(3)}}), Endian::Little);
    auto both = first;
    both.insert(both.end(), second.begin(), second.end());
    Recorder recorder;
    Parser parser;
    auto length = parser.parse(both, recorder.onTag(), recorder.onValue(), Endian::Little);
    ASSERT_EQ(length, static_cast<std::int64_t>(first.size()));
    VectorView rest = VectorView(both).slice(length, both.size());
    EXPECT_EQ(parser.parse(rest, recorder.onTag(), recorder.onValue(), Endian::Little),
              static_cast<std::int64_t>(second.size()));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{":10", "name:8", ":0", ":10", "val:2", ":0"}));
}

// One document, the names and element types to answer with skip, and the exact sequence a Recorder
// must then hold.
struct DeliveryCase {
    const char* what;
    NbtNode document;
    std::vector<std::string> skipNames;
    std::vector<std::int32_t> skipElementTypes;
    std::vector<std::string> expected;
};

class Delivery : public testing::TestWithParam<DeliveryCase> {};

TEST_P(Delivery, FollowsTheAnswers) {
    const auto& param = GetParam();
    auto bytes = encodeNbt(param.document);
    Recorder recorder;
    recorder.skipNames = param.skipNames;
    recorder.skipElementTypes = param.skipElementTypes;
    // The length must be the whole document whatever was skipped, which shows that stepping over a
    // part ends at the same byte as walking it.
    EXPECT_EQ(parseRecording(bytes, recorder), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(recorder.seen, param.expected);
}

// A compound with a list of compounds inside, so that skipping it has to follow several levels and
// their End tags.
NbtNode section(int y) {
    return nbtCompound({{"Y", nbtByte(static_cast<std::int8_t>(y))},
                        {"Palette", nbtList(TagType::Compound, {nbtCompound({{"Name", nbtString("a")}})})}});
}

// Lists have no End tag: they close when their count runs out, so after the last [1] of "outer"
// two levels close at once and "next" follows directly. A skipped compound element shows "[10]"
// without the ":0" that a walked one adds. In the raw payloads the first byte is the element type
// and four bytes hold the count: {3, 0xFF, 0xFF, 0xFF, 0xFE} is a list of ints with count -2, and
// {0, 0, 0, 0, 5} claims five End elements that take no bytes.
INSTANTIATE_TEST_SUITE_P(NbtParser, Delivery, testing::Values(
    DeliveryCase{"empty list: no elements, a skip answer changes nothing",
                 nbtCompound({{"e", nbtList(TagType::Int, {})}, {"after", nbtInt(1)}}),
                 {"e"}, {}, {":10", "e:9", "after:3", ":0"}},
    DeliveryCase{"list of compounds: element, then its tags and End",
                 nbtCompound({{"l", nbtList(TagType::Compound, {nbtCompound({{"a", nbtInt(1)}}),
                                                                nbtCompound({})})}}),
                 {}, {}, {":10", "l:9", "[10]", "a:3", ":0", "[10]", ":0", ":0"}},
    DeliveryCase{"a list whose last element is a list closes both",
                 nbtCompound({{"outer", nbtList(TagType::List, {nbtList(TagType::Int, {nbtInt(1)}),
                                                                nbtList(TagType::Byte, {nbtByte(2), nbtByte(3)})})},
                              {"next", nbtInt(9)}}),
                 {}, {}, {":10", "outer:9", "[9]", "[3]", "[9]", "[1]", "[1]", "next:3", ":0"}},
    DeliveryCase{"skipped compound delivers nothing inside",
                 nbtCompound({{"Level", nbtCompound({{"Sections", nbtList(TagType::Compound, {section(0), section(1)})},
                                                     {"deep", nbtCompound({{"x", nbtInt(1)}})}})},
                              {"DataVersion", nbtInt(3955)}}),
                 {"Level"}, {}, {":10", "Level:10", "DataVersion:3", ":0"}},
    DeliveryCase{"skipped list of compounds, then the next tag",
                 nbtCompound({{"Sections", nbtList(TagType::Compound, {section(0), section(1)})}, {"after", nbtInt(1)}}),
                 {"Sections"}, {}, {":10", "Sections:9", "after:3", ":0"}},
    DeliveryCase{"skipped list of numbers and list of strings",
                 nbtCompound({{"n", nbtList(TagType::Long, {nbtLong(1), nbtLong(2)})},
                              {"s", nbtList(TagType::String, {nbtString("a"), nbtString("b")})},
                              {"after", nbtInt(1)}}),
                 {"n", "s"}, {}, {":10", "n:9", "s:9", "after:3", ":0"}},
    DeliveryCase{"skipped element of a list of compounds, the next one delivered",
                 nbtCompound({{"l", nbtList(TagType::Compound, {section(0), section(1)})}}),
                 {}, {10}, {":10", "l:9", "[10]", "[10]", ":0"}},
    DeliveryCase{"skipped inner list of a list of lists",
                 nbtCompound({{"l", nbtList(TagType::List, {nbtList(TagType::Int, {nbtInt(1), nbtInt(2)}),
                                                            nbtList(TagType::String, {nbtString("x")})})},
                              {"after", nbtInt(1)}}),
                 {}, {9}, {":10", "l:9", "[9]", "[9]", "after:3", ":0"}},
    DeliveryCase{"skip answers on numbers and strings change nothing",
                 nbtCompound({{"a", nbtInt(1)}, {"b", nbtString("x")}, {"c", nbtCompound({{"d", nbtInt(2)}})}}),
                 {"a", "b", "d"}, {}, {":10", "a:3", "b:8", "c:10", "d:3", ":0", ":0"}},
    DeliveryCase{"a negative list count is an empty list",
                 nbtCompound({{"l", nbtRaw(9, {3, 0xFF, 0xFF, 0xFF, 0xFE})}, {"after", nbtInt(1)}}),
                 {}, {}, {":10", "l:9", "after:3", ":0"}},
    DeliveryCase{"a list of End elements with a count is an empty list",
                 nbtCompound({{"l", nbtRaw(9, {0, 0, 0, 0, 5})}, {"after", nbtInt(1)}}),
                 {}, {}, {":10", "l:9", "after:3", ":0"}}));

TEST(NbtParser, BytesAfterTheRootAreNotLookedAt) {
    auto bytes = encodeNbt(nbtCompound({{"a", nbtInt(1)}}));
    // Taken before the extra bytes are added; 0xFF is no valid tag type, so reading on past the
    // root would not go unnoticed.
    auto length = static_cast<std::int64_t>(bytes.size());
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF});
    Recorder recorder;
    EXPECT_EQ(parseRecording(bytes, recorder), length);
}

TEST(NbtParser, VisitorAnswersControlSkipping) {
    struct ProbeVisitor : NBT::Visitor {
        std::int32_t dataVersion = 0;
        int visits = 0;
        bool visit(const NBT::Tag& tag) override {
            ++visits;
            // The empty name matches the root and the End tags. Going into the root and "Level"
            // while skipping the rest shows that "DataVersion" is still found after a skipped
            // list.
            if (tag.isNamed("") || tag.isNamed("Level")) return false;
            if (tag.isNamed("DataVersion")) dataVersion = tag.get<std::int32_t>();
            return true;
        }
    } visitor;
    auto bytes = encodeNbt(nbtCompound({{"Level", nbtCompound({{"Sections", nbtList(TagType::Compound, {section(0)})}})},
                                        {"DataVersion", nbtInt(2730)}}));
    Parser parser;
    EXPECT_EQ(parser.parse(bytes, visitor, Endian::Big), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(visitor.dataVersion, 2730);
    EXPECT_EQ(visitor.visits, 6); // root, Level, Sections, Level's End, DataVersion, root's End
}

// Arrays the visitor declines are stepped over without a visit; everything around them
// is read as before, and a declined array that is damaged still fails.
TEST_P(BothByteOrders, DeclinedArraysAreSteppedOverUnseen) {
    struct Decliner : NBT::Visitor {
        std::vector<std::string> visited, asked;
        bool visit(const NBT::Tag& tag) override {
            visited.push_back(tag.name);
            return false;
        }
        // True declines the array. Names are logged here apart from visit(), so the test can tell
        // an array that was asked about from one that was visited.
        bool skipArray(std::string_view name) override {
            asked.emplace_back(name);
            return name != "ints";
        }
    } visitor;
    auto bytes = encodeNbt(everyType(), GetParam());
    Parser parser;
    EXPECT_EQ(parser.parse(bytes, visitor, GetParam()), static_cast<std::int64_t>(bytes.size()));
    // Only the three array types are asked about; the list "numbers" is not, and of the arrays
    // just "ints" goes on to be visited.
    EXPECT_EQ(visitor.asked, (std::vector<std::string>{"bytes", "ints", "longs"}));
    EXPECT_EQ(visitor.visited, (std::vector<std::string>{"", "byte", "short", "int", "long", "float", "double", "text",
                                                         "ints", "numbers", "inner", "x", "", ""}));
    // Both arrays are named "a", so this visitor declines them. The second claims 0x7FFFFFFF bytes
    // with hardly any behind it. The raw lengths are written big-endian, so this part is encoded
    // and parsed that way whatever the test's parameter is.
    for (auto [array, error] : {std::pair{nbtRaw(12, minusOne), "Negative array length"},
                                std::pair{nbtRaw(7, {0x7F, 0xFF, 0xFF, 0xFF, 0}), "Reached end of stream"}}) {
        auto damaged = encodeNbt(nbtCompound({{"a", std::move(array)}}));
        EXPECT_EQ(parser.parse(damaged, visitor, Endian::Big), -1);
        EXPECT_EQ(parser.error, error);
    }
}

// Input that must fail, whether to skip it from the root or walk it, and the exact error text
// expected.
struct FailureCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool skipAll;
    std::string error;
};

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, GivesMinusOneAndTheReason) {
    Parser parser;
    Recorder recorder;
    // The empty name matches the root of the documents from withMember, so the damage is met while
    // stepping over the root and not while delivering tags.
    if (GetParam().skipAll) recorder.skipNames = {"", "x"};
    EXPECT_EQ(parseRecording(GetParam().bytes, recorder, Endian::Big, &parser), -1);
    EXPECT_EQ(parser.error, GetParam().error);
}

// Puts the value two compounds deep, so the damage lies behind a valid header. A raw value goes in
// without a check, which is how bad types and lengths get into the bytes.
std::vector<std::uint8_t> withMember(const char* name, NbtNode value) {
    return encodeNbt(nbtCompound({{"x", nbtCompound({{name, std::move(value)}})}}));
}


// Pairs marked built and skipped send the same bytes down both paths, which must agree on the
// error. {10, 0, 5, 'a'} promises a name of five bytes and has one; the "no End" bytes stop after
// the member "b" with value 7, where another type byte is due. A huge count of longs is 0x7FFFFFFF
// * 8 = 17179869176 bytes; in 32 bits that product would wrap to -8, so the size has to be worked
// out in a wider type.
INSTANTIATE_TEST_SUITE_P(NbtParser, Failure, testing::Values(
    FailureCase{"empty", {}, false, "Invalid start of stream"},
    FailureCase{"not a compound", {8, 0, 0, 0, 0}, false, "Invalid start of stream"},
    FailureCase{"root name only", {10, 0, 0}, false, "Reached end of stream"},
    FailureCase{"root name cut", {10, 0, 5, 'a'}, false, "Reached end of stream"},
    FailureCase{"no End", {10, 0, 0, 1, 0, 1, 'b', 7}, false, "Reached end of stream"},
    FailureCase{"type 13 built", withMember("t", nbtRaw(13, {})), false, "Invalid type found"},
    FailureCase{"type 13 skipped", withMember("t", nbtRaw(13, {})), true, "Invalid type found"},
    FailureCase{"list of type 13 built", withMember("t", nbtRaw(9, {13, 0, 0, 0, 1, 0})), false, "Invalid type found"},
    FailureCase{"list of type 13 skipped", withMember("t", nbtRaw(9, {13, 0, 0, 0, 1, 0})), true, "Invalid type found"},
    FailureCase{"negative byte array built", withMember("a", nbtRaw(7, minusOne)), false, "Negative array length"},
    FailureCase{"negative byte array skipped", withMember("a", nbtRaw(7, minusOne)), true, "Negative array length"},
    FailureCase{"negative int array built", withMember("a", nbtRaw(11, minusOne)), false, "Negative array length"},
    FailureCase{"negative int array skipped", withMember("a", nbtRaw(11, minusOne)), true, "Negative array length"},
    FailureCase{"negative long array built", withMember("a", nbtRaw(12, minusOne)), false, "Negative array length"},
    FailureCase{"negative long array skipped", withMember("a", nbtRaw(12, minusOne)), true, "Negative array length"},
    FailureCase{"huge long array skipped", withMember("a", nbtRaw(12, {0x7F, 0xFF, 0xFF, 0xFF, 0})), true, "Reached end of stream"},
    FailureCase{"huge list of longs skipped", withMember("a", nbtRaw(9, {4, 0x7F, 0xFF, 0xFF, 0xFF, 0})), true, "Reached end of stream"},
    FailureCase{"huge list of longs built", withMember("a", nbtRaw(9, {4, 0x7F, 0xFF, 0xFF, 0xFF, 0})), false, "Reached end of stream"}));

// The error text is not cleared by a later success, so the returned length, not the text, tells
// whether a parse worked.
TEST(NbtParser, SuccessLeavesTheLastErrorAlone) {
    Parser parser;
    Recorder recorder;
    EXPECT_EQ(parseRecording({}, recorder, Endian::Big, &parser), -1);
    auto bytes = encodeNbt(nbtCompound({}));
    // An empty unnamed root takes one type byte, two bytes of name length and one End byte.
    EXPECT_EQ(parseRecording(bytes, recorder, Endian::Big, &parser), 3 + 1);
    EXPECT_EQ(parser.error, "Invalid start of stream");
}

// Every cut of a complete document fails, whether it is walked or skipped whole, and
// never reads past the cut (the sanitizer build checks the reads).
TEST_P(BothByteOrders, EveryTruncationFails) {
    auto whole = encodeNbt(nbtCompound({{"all", everyType()},
                                        {"l", nbtList(TagType::Compound, {section(0), section(1)})}}),
                           GetParam());
    for (bool skipAll : {false, true}) {
        // The cuts run from no bytes at all to one byte short of the whole; the uncut document is
        // left out because it must succeed.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            // A separate buffer of just this size puts the bytes after the cut out of bounds,
            // instead of leaving them readable behind it.
            std::vector<std::uint8_t> part(whole.begin(), whole.begin() + cut);
            Recorder recorder;
            if (skipAll) recorder.skipNames = {""};
            Parser parser;
            EXPECT_EQ(parser.parse(part, recorder.onTag(), recorder.onValue(), GetParam()), -1) << cut;
            EXPECT_FALSE(parser.error.empty());
        }
    }
}

TEST_P(BothByteOrders, GarbageNeverReadsOutside) {
    auto whole = encodeNbt(nbtCompound({{"all", everyType()},
                                        {"l", nbtList(TagType::Compound, {section(0), section(1)})}}),
                           GetParam());
    // The fixed seed gives the same 3000 inputs on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        auto damaged = whole;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        // A third of the rounds also lose their tail, down to between 0 and size - 1 bytes.
        if (round % 3 == 0) damaged.resize(random() % damaged.size());
        // Copy to an exactly sized buffer so any overread hits the sanitizer's redzone.
        std::vector<std::uint8_t> exact(damaged.begin(), damaged.end());
        Recorder recorder;
        // Odd rounds skip "all" and walk the list, even rounds do the reverse, so damage in either
        // member meets both paths over the rounds.
        recorder.skipNames = {round % 2 ? "all" : "l"};
        Parser parser;
        auto result = parser.parse(exact, recorder.onTag(), recorder.onValue(), GetParam());
        // Damage may leave a document that still parses, for instance when only a digit of a
        // number changed, so success is allowed here. What must hold is that the length stays
        // inside the buffer and that a failure gives a reason.
        EXPECT_LE(result, static_cast<std::int64_t>(exact.size()));
        if (result < 0) {
            EXPECT_FALSE(parser.error.empty());
        }
    }
}

} // namespace
