#pragma once
// TqnParser: a small tokenizer of script text that knows a language only by
// three settings: its comment markers (line comments, and block comments as
// "start=end"), its operators and its string delimiters. The script edit
// control colours its text by the kinds of the tokens found.
#include <cstdint>
#include <string>
#include <vector>

namespace clavo::designlib {

enum TqnTokenKind : uint8_t {
  ttEnd,         // no more tokens
  ttIdentifier,  // a letter or underscore, then letters, digits, underscores
  ttString,      // text between two equal delimiters
  ttInteger,     // digits, or a minus sign and digits
  ttFloat,       // an integer followed by ".", "E" or "e" and more number characters
  ttOperator,    // a run of non-blanks found in Operators
  ttComment,     // to the end of the line, or to a block's end marker
  ttOther,       // any other run of non-blanks
};

class TqnParser {
 public:
  virtual ~TqnParser() = default;

  // A line without "=" is a line-comment marker; "name=value" opens a
  // block comment at name that runs up to and including value.
  const std::vector<std::string>& CommentBlock() const { return commentBlock_; }
  void SetCommentBlock(std::vector<std::string> lines) { commentBlock_ = std::move(lines); }
  const std::vector<std::string>& Operators() const { return operators_; }
  void SetOperators(std::vector<std::string> lines) { operators_ = std::move(lines); }
  const std::string& StringDelimiters() const { return stringDelimiters_; }
  void SetStringDelimiters(const std::string& delimiters);

  // Stores the text and reads its first token.
  void SetText(std::string text);
  void Reset();
  TqnTokenKind NextToken();
  const std::string& GetToken() const { return token_; }

  TqnTokenKind TokenKind() const { return tokenKind_; }
  // 1-based position of the token's first character (for a string: the
  // one after the opening delimiter) and the number of characters it
  // covers from there.
  int TokenStart() const { return tokenStart_; }
  int TokenLength() const { return tokenLength_; }
  int Position() const { return position_; }
  int TextLength() const { return textLength_; }
  const std::string& Text() const { return text_; }

  // The current token is a block comment that reached the end of the text
  // without its end marker; the marker it waits for.
  bool CommentOpen() const { return commentOpen_; }
  const std::string& OpenCommentEnd() const { return openCommentEnd_; }
  // The end marker of the block comment opened by name ("" when none).
  std::string CommentEndOf(const std::string& name) const;
  // Reads a block comment's rest up to and including its end marker from
  // position 1: the number of characters it covers, or -1 when the text
  // ends first.
  int ContinueComment(const std::string& endMarker);

  // Told of malformed text ("Invalid string", "End of comment block not
  // defined"); tokenizing goes on. Does nothing.
  virtual void Error(const std::string& message) {}

 private:
  char at(int pos) const { return text_[size_t(pos - 1)]; }
  bool more() const { return position_ <= textLength_; }
  void take();  // appends the character at Position, advances, counts it
  bool readToMarker(const std::string& marker);
  // The token read is a comment marker: reads the comment on.
  bool readComment();

  std::string text_;
  int textLength_ = 0;
  int position_ = 1;
  TqnTokenKind tokenKind_ = ttEnd;
  int tokenStart_ = 1;
  int tokenLength_ = 0;
  std::string token_;
  std::string stringDelimiters_;
  bool delimiterSet_[256] = {};
  std::vector<std::string> commentBlock_;
  std::vector<std::string> operators_;
  bool commentOpen_ = false;
  std::string openCommentEnd_;
};

}  // namespace clavo::designlib
