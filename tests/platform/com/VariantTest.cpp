/*
 * Tests Variant's value semantics and SafeArray. Each payload kind must survive copy, move and
 * assignment. Text payloads are shared between copies and unshared before a change. Arrays copy by
 * value, while a by-reference Variant writes through to its target. The SafeArray tests cover
 * bounds, element order, redim and oversized allocations.
 */
#include <gtest/gtest.h>

#include "clavo/com/Variant.h"

using namespace clavo::com;

TEST(Variant, CopiesAndMovesEveryKindOfPayload) {
  std::vector<Variant> values = {Variant(),          Variant::null(),   Variant(std::int16_t(-3)),
                                 Variant(std::int32_t(70000)), Variant(1.5f), Variant(2.25),
                                 Variant(Currency{12345}),     Variant(Date{36526.5}),
                                 Variant(u"text that is longer than the small buffer"),
                                 Variant(true),     Variant(std::uint8_t(200)),
                                 Variant(ErrorCode{DISP_E_PARAMNOTFOUND})};
  // sameAs compares type and payload; a moved-from Variant must be left Empty.
  for (const Variant& v : values) {
    Variant copy = v;
    EXPECT_TRUE(copy.sameAs(v)) << copy.vt();
    Variant moved = std::move(copy);
    EXPECT_TRUE(moved.sameAs(v));
    EXPECT_TRUE(copy.isEmpty());
    Variant assigned(u"x");
    assigned = moved;
    EXPECT_TRUE(assigned.sameAs(v));
  }
  // A true Boolean is stored as VARIANT_TRUE, not as 1.
  EXPECT_EQ(Variant(true).boolVal(), VARIANT_TRUE);
}

TEST(Variant, TextIsSharedByCopiesAndUnsharedBeforeAChange) {
  Variant a(u"shared text, longer than the small buffer");
  EXPECT_TRUE(a.ownsText());
  Variant b = a;
  EXPECT_EQ(&a.str(), &b.str()) << "a copy shares the text";
  // After the copy, both Variants hold the same text, so neither counts as its sole owner.
  EXPECT_FALSE(a.ownsText());
  // mutableStr gives b its own copy before the change, leaving a's text as it was.
  b.mutableStr() += u"!";
  EXPECT_EQ(a.str(), u"shared text, longer than the small buffer");
  EXPECT_EQ(b.str(), u"shared text, longer than the small buffer!");
  EXPECT_TRUE(a.ownsText());
  EXPECT_TRUE(b.ownsText());
  const std::u16string* before = &b.str();
  b.mutableStr() += u"?";
  EXPECT_EQ(&b.str(), before) << "a text nobody else holds changes in place";
  Variant c = b;
  c = Variant(std::int32_t(1));
  // c's share is dropped when it is overwritten, so b is the only holder again.
  EXPECT_TRUE(b.ownsText()) << "overwriting a copy lets the text go";
  EXPECT_FALSE(b.sameAs(a));
  EXPECT_TRUE(Variant(u"x").sameAs(Variant(u"x")));
  static_assert(sizeof(Variant) == 16);
}

TEST(SafeArray, IndexesWithBoundsFirstIndexFastest) {
  // Each pair is {count, lower bound}: 1 To 3 and 0 To 1, which makes six elements.
  SafeArray a({{3, 1}, {2, 0}});  // (1 To 3, 0 To 1)
  EXPECT_EQ(a.size(), 6u);
  EXPECT_EQ(a.upperBound(0), 3);
  EXPECT_EQ(a.upperBound(1), 1);
  std::int32_t idx[] = {2, 1};
  *a.at(idx, 2) = Variant(std::int32_t(9));
  // The first index runs fastest: (2, 1) sits at (2-1) + (1-0)*3 = 4.
  EXPECT_EQ(a.elements()[1 + 3].i4(), 9);
  std::int32_t out[] = {4, 0};
  // 4 is above the first dimension's upper bound of 3; below, 0 is under its lower bound of 1.
  EXPECT_EQ(a.at(out, 2), nullptr);
  std::int32_t low[] = {0, 0};
  EXPECT_EQ(a.at(low, 2), nullptr);
  EXPECT_EQ(a.at(idx, 1), nullptr) << "wrong number of indices";
}

TEST(SafeArray, RedimPreserveKeepsElementsAndOnlyGrowsTheLastDimension) {
  SafeArray a({{2, 0}, {2, 0}});
  std::int32_t idx[] = {1, 1};
  *a.at(idx, 2) = Variant(u"kept");
  EXPECT_TRUE(a.redim({{2, 0}, {5, 0}}, true));
  EXPECT_EQ(a.at(idx, 2)->str(), u"kept");
  // With preserve, only the last dimension may change, so growing the first is refused; without
  // preserve it is allowed, but the elements start Empty.
  EXPECT_FALSE(a.redim({{3, 0}, {5, 0}}, true));
  EXPECT_TRUE(a.redim({{3, 0}, {5, 0}}, false));
  EXPECT_TRUE(a.at(idx, 2)->isEmpty());
  // 2^20 times 2^20 elements is too many and must throw length_error.
  EXPECT_THROW(SafeArray({{1u << 20, 0}, {1u << 20, 0}}), std::length_error);
}

TEST(Variant, ArraysCopyByValueAndByRefFollowsItsTarget) {
  SafeArray arr({{2, 0}});
  *arr.at(0) = Variant(std::int32_t(1));
  Variant a(std::move(arr));
  // Copying a Variant copies its array, so changing b's element leaves a's at 1.
  Variant b = a;
  *b.array().at(0) = Variant(std::int32_t(2));
  EXPECT_EQ(a.array().at(0)->i4(), 1);

  Variant target(std::int32_t(5));
  Variant ref = Variant::byRef(&target);
  EXPECT_TRUE(ref.isByRef());
  // deref writes through to target, replacing its integer with text.
  ref.deref() = Variant(u"changed");
  EXPECT_EQ(target.str(), u"changed");
}
