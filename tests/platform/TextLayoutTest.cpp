/*
 * Tests text layout with a FixedTextMeasurer in which every character is 8 pixels wide.
 * stripMnemonics drops the ampersand marks and reports the index of the underlined shown
 * character, or -1 for none. layoutText splits, wraps, aligns and shortens lines according to DT_
 * flags. Font converts between point size and pixel height.
 */
#include <gtest/gtest.h>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/TextLayout.h"

using namespace clavo;

namespace {

struct MnemonicCase {
  std::u16string in;
  std::u16string shown;
  int underline;
};

TEST(TextLayout, MnemonicMarks) {
  // A single & underlines the next character and && shows one ampersand. A lone trailing & stays
  // as text. When there are several marks the last one counts: "&a&b" underlines index 1.
  const MnemonicCase cases[] = {
      {u"&File", u"File", 0},      {u"Sa&ve", u"Save", 2},   {u"A&&B", u"A&B", -1},
      {u"&&&x", u"&x", 1},         {u"end&", u"end&", -1},   {u"&a&b", u"ab", 1},
      {u"", u"", -1},              {u"&", u"&", -1},
  };
  for (auto& c : cases) {
    // -2 is never a valid result, so the check also shows that every input writes the underline.
    int underline = -2;
    EXPECT_EQ(stripMnemonics(c.in, &underline), c.shown) << utf16ToUtf8(c.in);
    EXPECT_EQ(underline, c.underline) << utf16ToUtf8(c.in);
  }
}

class Layout : public testing::Test {
 protected:
  FixedTextMeasurer m{8};
  Font font;  // height -11: lines are 11 pixels high
  TextLayoutResult run(std::u16string_view text, Rect r, uint32_t flags) { return layoutText(m, font, text, r, flags); }
};

TEST_F(Layout, LabelFlagsZeroBreaksOnlyAtLineBreaksAndDropsTheFinalBreak) {
  // The second line starts at 3 + 11 = 14. The bounds are 9 × 8 = 72 pixels wide and 2 × 11 = 22
  // high, and the trailing CRLF adds no empty line.
  auto r = run(u"&One\r\nTwo words\r\n", {2, 3, 40, 100}, 0);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].text, u"One");
  EXPECT_EQ(r.lines[0].underline, 0);
  EXPECT_EQ(r.lines[0].x, 2);
  EXPECT_EQ(r.lines[0].y, 3);
  EXPECT_EQ(r.lines[1].text, u"Two words");  // wider than the rectangle: not wrapped
  EXPECT_EQ(r.lines[1].y, 14);
  EXPECT_EQ(r.bounds, (Rect{2, 3, 2 + 9 * 8, 3 + 22}));
  EXPECT_EQ(r.height, 22);
}

TEST_F(Layout, LoneCrAndLfBreakAndEmptyLinesCount) {
  auto r = run(u"a\rb\n\nc", {0, 0, 100, 100}, 0);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[2].text, u"");
  EXPECT_EQ(r.lines[3].text, u"c");
}

TEST_F(Layout, HorizontalAlignment) {
  Rect box{10, 0, 110, 50};
  // "abcd" is 32 pixels wide in a 100-pixel box: centred x is 10 + 34 = 44, and right-aligned x is
  // 110 - 32 = 78.
  EXPECT_EQ(run(u"abcd", box, DT_CENTER).lines[0].x, 10 + (100 - 32) / 2);
  EXPECT_EQ(run(u"abcd", box, DT_RIGHT).lines[0].x, 110 - 32);
  EXPECT_EQ(run(u"abcd", box, DT_LEFT).lines[0].x, 10);
}

TEST_F(Layout, VerticalAlignmentOnlyForSingleLine) {
  Rect box{0, 10, 100, 50};
  // An 11-pixel line in a 40-pixel box: centred top is 10 + 14 = 24 and bottom-aligned top is 39.
  // Without DT_SINGLELINE the vertical flags are ignored.
  EXPECT_EQ(run(u"x", box, DT_SINGLELINE | DT_VCENTER).lines[0].y, 10 + (40 - 11) / 2);
  EXPECT_EQ(run(u"x", box, DT_SINGLELINE | DT_BOTTOM).lines[0].y, 50 - 11);
  EXPECT_EQ(run(u"x", box, DT_VCENTER).lines[0].y, 10);
}

TEST_F(Layout, SingleLineKeepsLineBreaksAsText) {
  auto r = run(u"a\r\nb", {0, 0, 100, 20}, DT_SINGLELINE);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].text, u"a\r\nb");
}

TEST_F(Layout, WordBreakWrapsAtBlanksAndKeepsLongWordsWhole) {
  // 10 characters fit on a line of 80 pixels.
  auto r = run(u"one two three fourfivesixseven &x", {0, 0, 80, 200}, DT_WORDBREAK);
  std::vector<std::u16string> texts;
  for (auto& l : r.lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"one two", u"three", u"fourfivesixseven", u"x"}));
  EXPECT_EQ(r.lines[3].underline, 0);
  EXPECT_EQ(r.bounds.width(), 16 * 8);
}

TEST_F(Layout, NoPrefixShowsAmpersands) {
  auto r = run(u"&a&&b", {0, 0, 100, 20}, DT_NOPREFIX);
  EXPECT_EQ(r.lines[0].text, u"&a&&b");
  EXPECT_EQ(r.lines[0].underline, -1);
}

TEST_F(Layout, EndEllipsisShortensLinesThatDoNotFit) {
  // 56 pixels hold 7 characters, so the text is cut to 4 letters plus "...". "abc" fits and stays
  // as it is.
  EXPECT_EQ(run(u"abcdefghij", {0, 0, 56, 20}, DT_SINGLELINE | DT_END_ELLIPSIS).lines[0].text, u"abcd...");
  EXPECT_EQ(run(u"abc", {0, 0, 56, 20}, DT_SINGLELINE | DT_END_ELLIPSIS).lines[0].text, u"abc");
}

TEST_F(Layout, EmptyTextCalcRect) {
  // Empty text gives an empty rectangle at the top-left corner. With DT_SINGLELINE one 11-pixel
  // line still counts, giving a bottom of 5 + 11 = 16.
  EXPECT_EQ(run(u"", {5, 5, 50, 50}, DT_CALCRECT).bounds, (Rect{5, 5, 5, 5}));
  EXPECT_EQ(run(u"", {5, 5, 50, 50}, DT_CALCRECT | DT_SINGLELINE).bounds, (Rect{5, 5, 5, 16}));
}

TEST(TextMeasurer, ExtentIsWidthOnOneLineAndCellHeight) {
  FixedTextMeasurer m(7);
  Font f;
  f.height = 20;
  // CR and LF count as characters here: 6 × 7 = 42 wide. A positive height is used as it is, and
  // -13 gives 13. In calcTextRect, "&ab" shows as "ab", so the widest line is 14: right 1 + 14 =
  // 15, bottom 1 + 2 × 13 = 27.
  EXPECT_EQ(m.textExtent(f, "ab\r\ncd"_ansi), (Size{6 * 7, 20}));
  f.height = -13;
  EXPECT_EQ(m.textHeight(f, "x"_ansi), 13);
  EXPECT_EQ(m.calcTextRect(f, "&ab\r\nc"_ansi, {1, 1, 2, 2}, DT_CALCRECT), (Rect{1, 1, 15, 27}));
}

TEST(Font, SizeAndHeightConvertAtScreenResolution) {
  Font f;
  // -11 pixels × 72 / 96 is 8.25, which gives 8. 18 points × 96 / 72 is 24, and 10 points gives
  // 13.33, stored as -13. mulDiv rounds -10.5 to -11 and returns -1 when the divisor is 0.
  EXPECT_EQ(f.size(), 8);  // -11 pixels at 96 per inch
  f.setSize(18);
  EXPECT_EQ(f.height, -24);
  f.setSize(10);
  EXPECT_EQ(f.height, -13);
  EXPECT_EQ(mulDiv(-7, 3, 2), -11);
  EXPECT_EQ(mulDiv(1, 1, 0), -1);
}

}  // namespace
