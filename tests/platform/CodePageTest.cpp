#include <gtest/gtest.h>

#include <type_traits>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"

using namespace clavo;

// Code-page text and UTF-8 pass for each other only through a conversion.
static_assert(!std::is_convertible_v<std::string, AnsiString>);
static_assert(!std::is_convertible_v<AnsiString, std::string>);
static_assert(!std::is_convertible_v<std::string_view, AnsiView>);
static_assert(!std::is_convertible_v<std::string, AnsiView>);

TEST(CodePage, EveryByteRoundTripsThroughUtf16) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  std::u16string wide = ansiToUtf16(AnsiView(all));
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(utf16ToAnsi(wide).bytes(), all);
  EXPECT_EQ(utf8ToAnsi(ansiToUtf8(AnsiView(all))).bytes(), all);
}

TEST(CodePage, MapsTheWindowsBlockAndUndefinedBytes) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  } cases[] = {{0x41, u'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
               {0x90, 0x0090}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (auto c : cases) {
    EXPECT_EQ(ansiToUnit(c.byte), c.unit) << int(c.byte);
    EXPECT_EQ(unitToAnsi(c.unit), c.byte) << int(c.byte);
  }
  bool exact = true;
  EXPECT_EQ(unitToAnsi(u'\u0416', &exact), '?');
  EXPECT_FALSE(exact);
}

TEST(CodePage, Utf8HandlesSurrogatesAndMalformedInput) {
  std::u16string emoji = u"a\U0001F600b";
  EXPECT_EQ(utf16ToUtf8(emoji), "a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(utf8ToUtf16("a\xF0\x9F\x98\x80" "b"), emoji);
  EXPECT_EQ(utf8ToUtf16("\xC3"), u"\uFFFD");          // cut short
  EXPECT_EQ(utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(utf8ToUtf16("\xFF" "a"), u"\uFFFDa");
}

TEST(CodePage, SameTextIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(sameText("clBtnFace", "CLBTNFACE"));
  EXPECT_FALSE(sameText("abc", "abd"));
  EXPECT_FALSE(sameText("\xE9", "\xC9"));
  EXPECT_TRUE(sameText(u"RegExp", u"REGEXP"));
  EXPECT_FALSE(sameText(u"\u00E9", u"\u00C9"));
  // Only A to Z fold: '@' and '[' border them, the rest stays.
  EXPECT_EQ(lowerCase(u"@AZ[az\u00C9\u0130"), u"@az[az\u00C9\u0130");
}

TEST(ErrorFormat, FillsPlaceholdersInOrder) {
  EXPECT_EQ(formatMessage("Error reading %s%s%s: %s", {"Key1", ".", "Foo", "x"}), "Error reading Key1.Foo: x");
  EXPECT_EQ(formatMessage("%s on line %d", {"Identifier expected", "3"}), "Identifier expected on line 3");
  EXPECT_EQ(formatMessage("100%% %s", {"done"}), "100% done");
  // Arguments come from outside; the pattern's own line breaks stay.
  EXPECT_EQ(formatMessage("%s\r\n(%s)", {"Key\x1b]0;x\a\n", "\x7f\xe9"}), "Key#27]0;x#7#10\r\n(#127\xe9)");
}

TEST(Diagnostics, TextLeavesInUtf8WithControlBytesEscaped) {
  struct Case {
    const char* ansi;
    const char* logText;  // and the message in UTF-8
    const char* line;     // for standard error
  } cases[] = {
      {"Out\xe5rWidth \x80 \xff", "Out\xc3\xa5rWidth \xe2\x82\xac \xc3\xbf", "Tapdeck: Out\xc3\xa5rWidth \xe2\x82\xac \xc3\xbf"},
      // Escapes already in the text are plain ASCII and stay.
      {"Key#27]0;x#7", "Key#27]0;x#7", "Tapdeck: Key#27]0;x#7"},
      // Raw control bytes are kept in a log, escaped on standard error.
      {"Script error 5: x\r\n at line 1\x1b[2J", "Script error 5: x\r\n at line 1\x1b[2J",
       "Tapdeck: Script error 5: x#13#10 at line 1#27[2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    EXPECT_EQ(logText(AnsiView(c.ansi)), c.logText);
    EXPECT_EQ(diagnosticLine("Tapdeck", c.logText), c.line);
  }
}
