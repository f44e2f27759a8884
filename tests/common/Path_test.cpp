/*
 * Checks joinPath on edge cases: an empty first part adds no separator, an empty last part leaves
 * one trailing, and a separator already there is doubled.
 */
#include "common/Path.h"

#include <gtest/gtest.h>

TEST(JoinPath, PutsOneSeparatorBetweenParts) {
    const std::string sep(1, pathSeparator);
    struct Case { std::string got, expected; };
    const Case cases[] = {
        {joinPath("a", "b", "c"), "a" + sep + "b" + sep + "c"},
        {joinPath("", ".minecraft"), ".minecraft"},
        {joinPath("a", ""), "a" + sep},
        {joinPath("a" + sep, "b"), "a" + sep + sep + "b"},
        {joinPath("only"), "only"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}
