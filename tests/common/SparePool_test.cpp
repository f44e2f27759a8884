/*
 * Checks that a pool lends an object to one borrower at a time and lends it again, contents
 * untouched, once its loan has ended.
 */
#include "common/SparePool.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    int uses = 0;
};

TEST(SparePool, AReturnedObjectIsLentAgainAndLoansAtOnceGetTheirOwn) {
    SparePool<Counted> pool;
    Counted* first = nullptr;
    {
        auto loan = pool.borrow();
        ++loan->uses;
        first = &*loan;
        auto second = pool.borrow();
        EXPECT_NE(&*second, first) << "an object is lent to one borrower at a time";
    }
    auto again = pool.borrow();
    auto other = pool.borrow();
    // Either loan may get the first object, so both are checked; its one use plus none on the
    // other gives 1.
    EXPECT_TRUE(&*again == first || &*other == first) << "objects given back are lent again";
    EXPECT_EQ(again->uses + other->uses, 1) << "and keep what they hold";
}

} // namespace
