/*
 * Tests ConnectionBudget's two limits: how many connections are open per address and in total, and
 * how often a refused address is answered. The first two settings are the total cap (5) and the
 * per-address cap (2). The third is the burst of refusals answered (3). Times are in milliseconds.
 */
#include "core/ConnectionBudget.h"

#include <gtest/gtest.h>

// The budget counts by whatever text it is given for an address: plain labels stand in for them
// here, and nothing is contacted.
TEST(ConnectionBudgetTest, ConnectionsAreLimitedPerAddressAndInTotal) {
    // Trace: two from one, two from two and one from three make five, so the cap is reached.
    // Releasing one leaves four open, so three gets its slot.
    ConnectionBudget budget({5, 2, 20, 60});
    const QByteArray one = "phone one";
    const QByteArray two = "phone two";
    const QByteArray three = "laptop";
    EXPECT_TRUE(budget.admit(one));
    EXPECT_TRUE(budget.admit(one));
    EXPECT_FALSE(budget.admit(one)) << "the third from one address";
    EXPECT_TRUE(budget.admit(two));
    EXPECT_TRUE(budget.admit(two));
    EXPECT_TRUE(budget.admit(three));
    EXPECT_FALSE(budget.admit(three)) << "five in all";
    EXPECT_EQ(budget.open(), 5);
    budget.release(one);
    EXPECT_EQ(budget.openFrom(one), 1);
    EXPECT_TRUE(budget.admit(three)) << "a slot came free";
    budget.release("stranger"); // never admitted: nothing to give back
    EXPECT_EQ(budget.open(), 5);
    // Five releases for the five open connections bring both counts back to zero.
    for (const QByteArray& address : {one, two, two, three, three})
        budget.release(address);
    EXPECT_EQ(budget.open(), 0);
    EXPECT_EQ(budget.openFrom(two), 0);
}

// Ten tries at 1000 ms get three answers. Half a second later none comes back, and after a full
// second one does. Ten minutes later the allowance has refilled only to the burst of three.
TEST(ConnectionBudgetTest, RefusalsAreAnsweredInABurstThenAtTheSteadyRate) {
    ConnectionBudget budget({256, 16, 3, 60});
    const QByteArray guesser = "guesser";
    int answered = 0;
    for (int i = 0; i < 10; ++i)
        answered += budget.mayAnswerRefusal(guesser, 1000) ? 1 : 0;
    EXPECT_EQ(answered, 3);
    EXPECT_TRUE(budget.mayAnswerRefusal("another guesser", 1000)) << "another address has its own";
    EXPECT_FALSE(budget.mayAnswerRefusal(guesser, 1500));
    EXPECT_TRUE(budget.mayAnswerRefusal(guesser, 2000)) << "one a second comes back";
    EXPECT_FALSE(budget.mayAnswerRefusal(guesser, 2000));
    answered = 0;
    for (int i = 0; i < 10; ++i)
        answered += budget.mayAnswerRefusal(guesser, 600000) ? 1 : 0;
    EXPECT_EQ(answered, 3) << "never more than the burst";
}
