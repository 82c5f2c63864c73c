/*
 * Checks Run against sums worked by hand and the description against exact strings. Each test
 * builds its own terms through Term and FloatTerm, so none depends on another.
 */
#include "foundation/easing/function_of_x.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using VexloEngine::FunctionOfX;
using Segment = FunctionOfX::FunctionSegment;

// Aggregate initialisation follows the declaration order of FunctionSegment's fields, so
// reordering them would break both helpers.
Segment Term(float multiplier, int power) { return {multiplier, power, false, 0.0f}; }
Segment FloatTerm(float multiplier, float power) { return {multiplier, 0, true, power}; }

TEST(FunctionOfXTest, RunSumsTheTerms) {
    FunctionOfX f;
    // 2 · 2² + 3 · 2⁰ = 8 + 3.
    f._segments = {Term(2, 2), Term(3, 0)};
    EXPECT_EQ(f.Run(2), 11.0f);
    // 4 · √9 = 12, then the shortcuts for the powers 1 and 0.
    f._segments = {FloatTerm(4, 0.5f), FloatTerm(1, 1), FloatTerm(2, 0)};
    EXPECT_EQ(f.Run(9), 12.0f + 9.0f + 2.0f);
    f._segments = {Term(1, 3)};
    EXPECT_EQ(f.Run(-2), -8.0f);
    EXPECT_EQ(FunctionOfX().Run(5), 0.0f);
}

TEST(FunctionOfXTest, NegativeIntegerPowersGiveTheReciprocal) {
    FunctionOfX f;
    f._segments = {Term(3, -1)};
    EXPECT_EQ(f.Run(2), 1.5f);
    f._segments = {Term(1, -2)};
    // 1 / (4 · 4) = 0.0625.
    EXPECT_EQ(f.Run(4), 0.0625f);
}

TEST(FunctionOfXTest, DescriptionSortsByPowerAndWritesTheTerms) {
    std::vector<Segment> segments{Term(1, 0), Term(-2, 1), Term(3, 2)};
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(segments), "3x^2 -2x + 1");
    EXPECT_EQ(segments[0]._powerInt, 2);  // sorted in place
    std::vector<Segment> single{Term(1, 1)};
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(single), "x");
    std::vector<Segment> root{FloatTerm(0.5f, 0.5f)};
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(root), "0.5x^0.5");
    // Integer and float powers sort together as 1.5, 1, -1, and a term with multiplier 0 is still
    // written.
    std::vector<Segment> mixed{Term(0, 1), Term(2, -1), FloatTerm(1, 1.5f)};
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(mixed), "x^1.5 + 0x + 2x^-1");
    std::vector<Segment> none;
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(none), "0");
    EXPECT_EQ(FunctionOfX::sortSegmentByPower(Term(1, 2), FloatTerm(1, 2.0f)), 0);
    EXPECT_LT(FunctionOfX::sortSegmentByPower(Term(1, 3), Term(1, 2)), 0);
}

}  // namespace
