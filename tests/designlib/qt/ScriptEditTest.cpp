// The script edit control colours a sample script by token kind, carries
// block comments over line breaks when colouring the whole text, and
// without a parser or with highlighting off changes no fonts.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include "clavo/designlib/qt/ScriptEdit.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {
namespace {

// The format range covering a column of a line, or none.
std::optional<QTextCharFormat> formatAt(TScriptEdit& edit, int line, int column) {
  QTextBlock block = edit.document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (column >= r.start && column < r.start + r.length) return r.format;
  return std::nullopt;
}

class ScriptEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { app(); }
  void SetUp() override {
    vbs.SetStringDelimiters("\"");
    vbs.SetCommentBlock({"'", "rem", "(*=*)"});
    vbs.SetOperators({"=", "&"});
    edit.SetParser(&vbs);
    edit.SetKeywordList({"sub", "end", "dim"});
    model::TFont f;
    f.SetStyle(1 << model::fsBold);
    f.SetColor(0x800000);  // navy
    edit.SetKeywordFont(f);
    f.SetStyle(1 << model::fsItalic);
    f.SetColor(0x008000);  // green
    edit.SetCommentFont(f);
    f.SetStyle(0);
    f.SetColor(0x0000FF);  // red
    edit.SetStringFont(f);
    f.SetColor(0xFF0000);  // blue
    edit.SetNumberFont(f);
  }
  TqnParser vbs;
  TScriptEdit edit;
};

TEST_F(ScriptEditTest, EveryTokenKindGetsItsFont) {
  edit.setPlainText("Sub Go()\n  x = \"hi\" & 42 ' done\nEnd Sub");
  edit.SetHighlight(true);
  struct Case {
    int line, column;
    QColor colour;
    bool bold, italic;
  };
  const QColor ownColour = clavo::qt::toQColor(Color(edit.OwnFont().Color()));
  const Case cases[] = {
      {0, 0, QColor(0, 0, 0x80), true, false},   // Sub: a keyword
      {0, 4, ownColour, false, false},            // Go: an identifier
      {1, 6, QColor(0xFF, 0, 0), false, false},   // the opening quote
      {1, 8, QColor(0xFF, 0, 0), false, false},   // i
      {1, 9, QColor(0xFF, 0, 0), false, false},   // the closing quote
      {1, 13, QColor(0, 0, 0xFF), false, false},  // 42
      {1, 17, QColor(0, 0x80, 0), false, true},   // ' done
      {2, 4, QColor(0, 0, 0x80), true, false},    // Sub
  };
  for (const Case& c : cases) {
    auto format = formatAt(edit, c.line, c.column);
    ASSERT_TRUE(format) << c.line << ":" << c.column;
    EXPECT_EQ(format->foreground().color(), c.colour) << c.line << ":" << c.column;
    EXPECT_EQ(format->fontWeight() == QFont::Bold, c.bold) << c.line << ":" << c.column;
    EXPECT_EQ(format->fontItalic(), c.italic) << c.line << ":" << c.column;
  }
  // Typing recolours the changed line.
  QTextCursor cursor(edit.document()->findBlockByNumber(1));
  cursor.insertText("dim ");
  auto format = formatAt(edit, 1, 0);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->fontWeight(), QFont::Bold);
}

TEST_F(ScriptEditTest, BlockCommentsRunOverLineBreaksWhenTheWholeTextIsColoured) {
  edit.setPlainText("a (* one\ntwo *) b\nc");
  edit.SetHighlight(true);
  EXPECT_TRUE(formatAt(edit, 1, 0)->fontItalic());
  EXPECT_TRUE(formatAt(edit, 1, 5)->fontItalic());
  EXPECT_FALSE(formatAt(edit, 1, 7)->fontItalic());
  EXPECT_FALSE(formatAt(edit, 2, 0)->fontItalic());
}

// Colouring the whole text carries a block comment over line breaks and
// leaves ParseAll as it was; a line typed into afterwards takes the comment
// opened above only with ParseAll.
TEST_F(ScriptEditTest, OnlyParseAllCarriesAnOpenBlockCommentIntoATypedLine) {
  auto italicAt = [this](int line, int column) {
    std::optional<QTextCharFormat> format = formatAt(edit, line, column);
    return format && format->fontItalic();
  };
  edit.SetHighlight(true);
  for (const bool parseAll : {false, true}) {
    edit.SetParseAll(parseAll);
    edit.setPlainText("a (* one\ntwo\nthree");
    edit.Recolour();
    EXPECT_EQ(edit.ParseAll(), parseAll);
    EXPECT_TRUE(italicAt(2, 0)) << parseAll;
    QTextCursor cursor(edit.document()->findBlockByNumber(2));
    cursor.insertText("x ");
    EXPECT_EQ(italicAt(2, 0), parseAll);
  }
}

TEST_F(ScriptEditTest, WithoutParserOrHighlightNoFontsChangeButChangesAreTold) {
  for (bool withParser : {false, true}) {
    TScriptEdit plain;
    if (withParser) plain.SetParser(&vbs);  // and Highlight left off
    QSignalSpy changes(&plain, &QPlainTextEdit::textChanged);
    plain.setPlainText("Sub x ' c");
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(plain.document()->firstBlock().layout()->formats().isEmpty());
  }
  edit.setPlainText("one\ntwo\nthree");
  EXPECT_EQ(edit.LineFromChar(5), 1);
  EXPECT_EQ(edit.PointToCharIndex(2, 2), 10);
  EXPECT_EQ(edit.PointToCharIndex(0, 7), -1);
}

}  // namespace
}  // namespace clavo::designlib::qt
