/*
 * Tests Region, an area stored as a banded list of rectangles. Each band is a horizontal strip
 * whose rectangles share a top and a bottom, and the list is ordered by y and then by x. Touching
 * rectangles in a band are merged, and vertically adjacent bands with the same spans are joined
 * into one. The parameterized cases build two regions by union and check the exact list combine
 * gives for Or, And, Diff and Xor. The other tests cover the rectangle constructor, bounds,
 * contains, offset and independence from build order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "clavo/platform/BandedRegion.h"

using namespace clavo;

namespace {

// Builds the region as a union, one rectangle at a time starting from empty, so the result has the
// same canonical form combine produces.
Region regionOf(std::initializer_list<Rect> rects) {
  Region r;
  for (const Rect& x : rects) r = r.united(Region(x));
  return r;
}

// One table row: a and b are each built as the union of their rectangles, and expected is the
// exact list combine must return, order included.
struct CombineCase {
  const char* name;
  std::vector<Rect> a;
  std::vector<Rect> b;
  RegionOp op;
  std::vector<Rect> expected;
};

// Lets gtest print a failing case by its name instead of dumping its raw bytes.
void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }

class RegionCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(RegionCombine, GivesTheBandedRectangleList) {
  const CombineCase& c = GetParam();
  Region a, b;
  for (auto& r : c.a) a = Region::combine(a, Region(r), RegionOp::Or);
  for (auto& r : c.b) b = Region::combine(b, Region(r), RegionOp::Or);
  // Comparing rects() checks the exact banding, not just the area covered. A list covering the
  // same pixels split into other bands would fail.
  EXPECT_EQ(Region::combine(a, b, c.op).rects(), c.expected);
}

// Rect is {left, top, right, bottom}, with right and bottom exclusive. Take
// UnionOverlapSplitsIntoThreeBands: the edges y=0, 5, 10 and 15 cut three bands. Band 0–5 holds
// only a's span 0–10. Band 5–10 holds both spans, merged into 0–15. Band 10–15 holds only b's span
// 5–15. In DiffHoleInTheMiddle, the middle band keeps the parts left and right of the hole.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionCombine,
    testing::Values(
        CombineCase{"UnionTouchingSideBySideMerges", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, RegionOp::Or,
                    {{0, 0, 20, 10}}},
        CombineCase{"UnionOverlapSplitsIntoThreeBands", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RegionOp::Or,
                    {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        CombineCase{"UnionStackedSameSpanCoalesces", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}, RegionOp::Or,
                    {{0, 0, 10, 20}}},
        CombineCase{"UnionStackedOtherSpanStaysTwoBands", {{0, 0, 10, 10}}, {{0, 10, 20, 20}}, RegionOp::Or,
                    {{0, 0, 10, 10}, {0, 10, 20, 20}}},
        CombineCase{"UnionGapInBandKeepsTwoRects", {{8, 0, 12, 10}}, {{0, 0, 5, 10}}, RegionOp::Or,
                    {{0, 0, 5, 10}, {8, 0, 12, 10}}},
        CombineCase{"UnionContainedIsTheOuter", {{0, 0, 20, 20}}, {{5, 5, 10, 10}}, RegionOp::Or,
                    {{0, 0, 20, 20}}},
        CombineCase{"UnionVerticalGapIsNotCoalesced", {{0, 0, 10, 5}}, {{0, 8, 10, 12}}, RegionOp::Or,
                    {{0, 0, 10, 5}, {0, 8, 10, 12}}},
        CombineCase{"UnionCross", {{10, 0, 20, 30}}, {{0, 10, 30, 20}}, RegionOp::Or,
                    {{10, 0, 20, 10}, {0, 10, 30, 20}, {10, 20, 20, 30}}},
        CombineCase{"UnionWithEmpty", {}, {{3, 4, 5, 6}}, RegionOp::Or, {{3, 4, 5, 6}}},
        CombineCase{"UnionThreeStepsCoalescesAcrossBands",
                    {{0, 0, 10, 10}, {0, 20, 10, 30}},
                    {{0, 10, 10, 20}},
                    RegionOp::Or,
                    {{0, 0, 10, 30}}},
        CombineCase{"DiffHoleInTheMiddle", {{0, 0, 30, 30}}, {{10, 10, 20, 20}}, RegionOp::Diff,
                    {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        CombineCase{"DiffCutLeftColumn", {{0, 0, 30, 30}}, {{0, 0, 10, 30}}, RegionOp::Diff, {{10, 0, 30, 30}}},
        CombineCase{"DiffCutCorner", {{0, 0, 20, 20}}, {{10, 10, 30, 30}}, RegionOp::Diff,
                    {{0, 0, 20, 10}, {0, 10, 10, 20}}},
        CombineCase{"DiffDisjointLeavesItAsItIs", {{0, 0, 10, 10}}, {{20, 20, 30, 30}}, RegionOp::Diff,
                    {{0, 0, 10, 10}}},
        CombineCase{"DiffCoveredIsEmpty", {{5, 5, 10, 10}}, {{0, 0, 20, 20}}, RegionOp::Diff, {}},
        CombineCase{"DiffHorizontalStripe", {{0, 0, 10, 30}}, {{0, 10, 10, 20}}, RegionOp::Diff,
                    {{0, 0, 10, 10}, {0, 20, 10, 30}}},
        CombineCase{"DiffTwoHolesInOneBand", {{0, 0, 50, 10}}, {{10, 0, 20, 10}, {30, 0, 40, 10}}, RegionOp::Diff,
                    {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}}},
        CombineCase{"DiffOfUnionReMergesBands",
                    {{0, 0, 10, 10}, {0, 10, 20, 20}},
                    {{10, 10, 20, 20}},
                    RegionOp::Diff,
                    {{0, 0, 10, 20}}},
        CombineCase{"XorHoleReachingOutsideAddsTheOutsidePart", {{0, 0, 100, 50}}, {{90, 40, 120, 60}}, RegionOp::Xor,
                    {{0, 0, 100, 40}, {0, 40, 90, 50}, {100, 40, 120, 50}, {90, 50, 120, 60}}},
        CombineCase{"XorSideBySideMerges", {{0, 0, 5, 5}}, {{5, 0, 10, 5}}, RegionOp::Xor, {{0, 0, 10, 5}}},
        CombineCase{"AndOverlap", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RegionOp::And, {{5, 5, 10, 10}}}),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

// Swapped corners are put in order, so {10,20,0,5} gives {0,5,10,20}. Zero width or zero height
// gives an empty region.
TEST(Region, RectangleConstructorOrdersEdgesAndEmptiesZeroArea) {
  EXPECT_EQ(Region(Rect{10, 20, 0, 5}).rects(), (std::vector<Rect>{{0, 5, 10, 20}}));
  EXPECT_TRUE(Region(Rect{5, 5, 5, 20}).isEmpty());
  EXPECT_TRUE(Region(Rect{5, 5, 20, 5}).isEmpty());
}

TEST(Region, BoundsContainsAndOffset) {
  // This is the cross from UnionCross. Its bounds span both arms, and (0,9) lies in the top band,
  // where only x from 10 to 20 is covered.
  Region r = regionOf({{10, 0, 20, 30}, {0, 10, 30, 20}});
  EXPECT_EQ(r.bounds(), (Rect{0, 0, 30, 30}));
  EXPECT_TRUE(r.contains({0, 10}));
  EXPECT_FALSE(r.contains({0, 9}));
  // (30,15) lies outside because the right edge is exclusive.
  EXPECT_FALSE(r.contains({30, 15}));
  r.offset(5, -5);
  EXPECT_EQ(r.bounds(), (Rect{5, -5, 35, 25}));
  // offset moves every rectangle. The first one, the top arm spanning x 10–20 and y 0–10, becomes
  // x 15–25 and y -5–5.
  EXPECT_EQ(r.rects().front(), (Rect{15, -5, 25, 5}));
  // An empty region's bounds are the default Rect.
  EXPECT_EQ(Region().bounds(), Rect{});
}

TEST(Region, SameAreaBuiltInAnyOrderGivesTheSameList) {
  Region a = regionOf({{0, 0, 10, 10}, {5, 5, 15, 15}, {20, 0, 25, 25}});
  Region b = regionOf({{20, 0, 25, 25}, {5, 5, 15, 15}, {0, 0, 10, 10}});
  // Equality compares the canonical lists, so the same area built in reverse order must compare
  // equal.
  EXPECT_EQ(a, b);
}

}  // namespace
