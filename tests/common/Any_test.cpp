/*
 * Checks that a type-erased value reports its size and type, throws when read as another type or
 * when empty, and is shared by its copies.
 */
#include "common/Any.h"

#include <gtest/gtest.h>

#include <string>

TEST(Any, HoldsValueWithSizeAndType) {
    Any value = 42;
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(value.size(), sizeof(int));
    EXPECT_EQ(value.as<int>(), 42);
}

TEST(Any, EmptyHoldsVoid) {
    Any value;
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(value.size(), 0u);
    EXPECT_EQ(value.type(), std::type_index(typeid(void)));
}

TEST(Any, WrongTypeThrowsBadCast) {
    Any value = std::string("text");
    EXPECT_THROW(value.as<int>(), std::bad_cast);
    Any empty;
    EXPECT_THROW(empty.as<int>(), std::bad_cast);
}

TEST(Any, CopiesShareTheValue) {
    Any first = 1;
    Any second = first;
    // The write goes through a reference into the shared value, so first sees 7 as well.
    second.as<int>() = 7;
    EXPECT_EQ(first.as<int>(), 7);
}
