// The tokenizer as tables of texts and the tokens they give, for the
// settings of two languages: comment markers, operators and string
// delimiters.
#include <gtest/gtest.h>

#include "clavo/designlib/script/Tokenizer.h"

namespace clavo::designlib {
namespace {

// One token as read back: its kind, its text with quotes and doubled delimiters resolved, its
// 1-based start and how many source characters it spans. In "x = \"a\"\"b\"" the string starts at
// 6 with length 4, because the doubled quote counts twice in the source but appears once in the
// text a"b.
struct Tok {
  TqnTokenKind kind;
  std::string token;
  int start;
  int length;
  bool operator==(const Tok&) const = default;
};

// Lets gtest print a mismatching token readably, with the kind as its number.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << int(t.kind) << ", \"" << t.token << "\", " << t.start << ", " << t.length << "}";
}

// Collects each message passed to Error so a case can compare the reported errors with the ones it
// expects.
class RecordingParser : public TqnParser {
 public:
  std::vector<std::string> errors;
  void Error(const std::string& message) override { errors.push_back(message); }
};

// SetText must leave the parser on the first token, because the loop reads the current token
// before it advances. The guard of 100 ends a scan that never reaches ttEnd, so the comparison
// fails instead of the test hanging.
std::vector<Tok> tokens(TqnParser& p, const std::string& text) {
  std::vector<Tok> out;
  p.SetText(text);
  for (int guard = 0; p.TokenKind() != ttEnd && guard < 100; ++guard, p.NextToken())
    out.push_back({p.TokenKind(), p.GetToken(), p.TokenStart(), p.TokenLength()});
  return out;
}

struct Case {
  const char* text;
  std::vector<Tok> expected;
  std::vector<std::string> errors{};
};

// The parser is reused across cases, so its errors are cleared first; each case then sees only the
// messages its own text produced.
void check(RecordingParser& p, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    p.errors.clear();
    EXPECT_EQ(tokens(p, c.text), c.expected) << c.text;
    EXPECT_EQ(p.errors, c.errors) << c.text;
  }
}

// The cases show a few rules. A comment marker must be followed by a blank ("'note" is ttOther).
// "rem" matches regardless of case. A line comment stops before "\r\n". A minus sign directly
// before digits joins the number, so "12-3" gives 12 and -3. A string broken by a newline reports
// "Invalid string", while one cut off at the end of the text does not.
TEST(TokenizerTest, VBScriptSettings) {
  RecordingParser p;
  p.SetStringDelimiters("\"");
  p.SetCommentBlock({"'", "rem"});
  p.SetOperators({"=", "&", "<>"});
  check(p, {
               {"", {}, {}},
               {"  \t ", {}, {}},
               {"x = \"a\"\"b\"", {{ttIdentifier, "x", 1, 1}, {ttOperator, "=", 3, 1}, {ttString, "a\"b", 6, 4}}, {}},
               {"-12 - 3", {{ttInteger, "-12", 1, 3}, {ttOther, "-", 5, 1}, {ttInteger, "3", 7, 1}}, {}},
               {"12-3", {{ttInteger, "12", 1, 2}, {ttInteger, "-3", 3, 2}}, {}},
               {"1.5E+10 7.", {{ttFloat, "1.5E+10", 1, 7}, {ttFloat, "7.", 9, 2}}, {}},
               {"' note it\r\nx", {{ttComment, "' note it", 1, 9}, {ttIdentifier, "x", 12, 1}}, {}},
               {"'note", {{ttOther, "'note", 1, 5}}, {}},
               {"REM Note", {{ttComment, "REM Note", 1, 8}}, {}},
               {"a+b", {{ttIdentifier, "a", 1, 1}, {ttOther, "+b", 2, 2}}, {}},
               {"a <> b", {{ttIdentifier, "a", 1, 1}, {ttOperator, "<>", 3, 2}, {ttIdentifier, "b", 6, 1}}, {}},
               {"\"open\nnext",
                {{ttString, "open", 2, 4}, {ttIdentifier, "next", 7, 4}},
                {"Invalid string"}},
               {"\"unclosed", {{ttString, "unclosed", 2, 8}}, {}},
               {"_a1 2b", {{ttIdentifier, "_a1", 1, 3}, {ttInteger, "2", 5, 1}, {ttIdentifier, "b", 6, 1}}, {}},
           });
}

// The parser keeps its own copy of the operators set; a scan ends when the
// position passes the length of the text, blanks at the end included.
TEST(TokenizerTest, OperatorsAreACopyAndTheScanEndsPastTheTextLength) {
  RecordingParser p;
  std::vector<std::string> ops{"<>", "="};
  p.SetOperators(ops);
  // Changing the caller's vector afterwards leaves the parser's list unchanged, so "+" is still
  // scanned as ttOther.
  ops.push_back("+");
  EXPECT_EQ(p.Operators(), (std::vector<std::string>{"<>", "="}));
  EXPECT_EQ(tokens(p, "a + b <> c"), (std::vector<Tok>{{ttIdentifier, "a", 1, 1},
                                                        {ttOther, "+", 3, 1},
                                                        {ttIdentifier, "b", 5, 1},
                                                        {ttOperator, "<>", 7, 2},
                                                        {ttIdentifier, "c", 10, 1}}));
  // Each text, including one with trailing blanks and one with an unclosed string, must end on
  // ttEnd with the position one past its last character.
  for (const std::string text : {"", "x = 1", "x = 1   ", "\"open"}) {
    p.SetText(text);
    EXPECT_EQ(p.TextLength(), int(text.size())) << text;
    for (int guard = 0; p.TokenKind() != ttEnd && guard < 10; ++guard) p.NextToken();
    EXPECT_EQ(p.TokenKind(), ttEnd) << text;
    EXPECT_EQ(p.Position(), p.TextLength() + 1) << text;
  }
}

TEST(TokenizerTest, JScriptSettings) {
  RecordingParser p;
  p.SetStringDelimiters("\"'");
  p.SetCommentBlock({"//", "/*=*/", "{{="});
  p.SetOperators({"+", "==", "{", "}"});
  check(p, {
               {"s = 'it''s' + \"x\"",
                {{ttIdentifier, "s", 1, 1},
                 {ttOther, "=", 3, 1},
                 {ttString, "it's", 6, 5},
                 {ttOperator, "+", 13, 1},
                 {ttString, "x", 16, 1}}},
               {"/* a\r\n b */ c", {{ttComment, "/* a\r\n b */", 1, 11}, {ttIdentifier, "c", 13, 1}}, {}},
               // The first end character doubled: the count restarts at the
               // second and does not compare it with the first again.
               {"/* x **/ y", {{ttComment, "/* x **/ y", 1, 10}}, {}},
               {"/* open", {{ttComment, "/* open", 1, 7}}, {}},
               {"// line\nf", {{ttComment, "// line", 1, 7}, {ttIdentifier, "f", 9, 1}}, {}},
               {"{{ x", {{ttComment, "{{", 1, 2}, {ttIdentifier, "x", 4, 1}}, {"End of comment block not defined"}},
               {"{ }", {{ttOperator, "{", 1, 1}, {ttOperator, "}", 3, 1}}, {}},
           });
}

TEST(TokenizerTest, BlockCommentsOpenAtTheEndContinueElsewhere) {
  TqnParser p;
  p.SetCommentBlock({"/*=*/"});
  p.SetText("a /* b");
  p.NextToken();
  EXPECT_EQ(p.TokenKind(), ttComment);
  EXPECT_TRUE(p.CommentOpen());
  EXPECT_EQ(p.OpenCommentEnd(), "*/");
  p.SetText("still */ x");
  EXPECT_EQ(p.ContinueComment("*/"), 8);
  p.SetText("no end");
  EXPECT_EQ(p.ContinueComment("*/"), -1);
}

}  // namespace
}  // namespace clavo::designlib
