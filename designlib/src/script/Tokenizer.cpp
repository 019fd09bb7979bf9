// The configurable tokenizer.
#include "clavo/designlib/script/Tokenizer.h"

#include <algorithm>

#include "clavo/platform/CodePage.h"

namespace clavo::designlib {

namespace {

// Every byte up to and including the space counts as blank, so control characters and NUL separate
// tokens.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineEnd(char c) { return c == 0 || c == '\n' || c == '\r'; }

// Returns the text before the first '=', or the whole line when it has none.
std::string namePart(const std::string& line) { return line.substr(0, line.find('=')); }

}  // namespace

// The 256-entry lookup is rebuilt only when the delimiter string changes.
void TqnParser::SetStringDelimiters(const std::string& delimiters) {
  if (delimiters == stringDelimiters_) return;
  stringDelimiters_ = delimiters;
  std::fill(std::begin(delimiterSet_), std::end(delimiterSet_), false);
  for (char c : delimiters) delimiterSet_[static_cast<unsigned char>(c)] = true;
}

void TqnParser::SetText(std::string text) {
  text_ = std::move(text);
  textLength_ = int(text_.size());
  Reset();
}

void TqnParser::Reset() {
  // Positions count from 1; reading the first token at once makes the current token valid right
  // after SetText.
  position_ = 1;
  NextToken();
}

void TqnParser::take() {
  token_ += at(position_);
  ++position_;
  ++tokenLength_;
}

std::string TqnParser::CommentEndOf(const std::string& name) const {
  // A block marker line has the form "name=end": for "{=}" and the name "{", the result is "}".
  // The result is empty when no line with '=' matches.
  for (const std::string& line : commentBlock_)
    if (line.find('=') != std::string::npos && sameText(namePart(line), name)) return line.substr(line.find('=') + 1);
  return {};
}

bool TqnParser::readToMarker(const std::string& marker) {
  // A character that breaks a partial match is not compared with the
  // marker's first character again.
  size_t k = 0;
  while (more()) {
    char c = at(position_);
    take();
    if (c == marker[k]) {
      if (++k == marker.size()) return true;
    } else {
      k = 0;
    }
  }
  return false;
}

// Continues a block comment left open by an earlier text, reading from its first character;
// returns the length up to and including the end marker, or -1 while the comment stays open,
// keeping the marker for the next call. An empty marker never closes.
int TqnParser::ContinueComment(const std::string& endMarker) {
  position_ = 1;
  tokenStart_ = 1;
  tokenLength_ = 0;
  token_.clear();
  tokenKind_ = ttComment;
  bool closed = !endMarker.empty() && readToMarker(endMarker);
  commentOpen_ = !closed;
  openCommentEnd_ = closed ? std::string() : endMarker;
  return closed ? tokenLength_ : -1;
}

bool TqnParser::readComment() {
  // A line without '=' marks a comment to the end of the line; a "name=end" line marks one that
  // runs to its end marker.
  for (const std::string& line : commentBlock_) {
    if (sameText(line, token_)) {
      tokenKind_ = ttComment;
      while (more() && !isLineEnd(at(position_))) take();
      return true;
    }
    if (line.find('=') != std::string::npos && sameText(namePart(line), token_)) {
      tokenKind_ = ttComment;
      std::string end = CommentEndOf(token_);
      if (end.empty()) {
        // With no end marker defined, the token still counts as a comment; only the error is
        // raised.
        Error("End of comment block not defined");
        return true;
      }
      if (!readToMarker(end)) {
        commentOpen_ = true;
        openCommentEnd_ = end;
      }
      return true;
    }
  }
  return false;
}

TqnTokenKind TqnParser::NextToken() {
  // A comment left open by the previous token is forgotten here; ContinueComment carries one over.
  commentOpen_ = false;
  openCommentEnd_.clear();
  while (more() && isBlank(at(position_))) ++position_;
  tokenStart_ = position_;
  tokenLength_ = 0;
  tokenKind_ = ttOther;
  token_.clear();
  if (!more()) return tokenKind_ = ttEnd;
  const char c = at(position_);

  if (isLetter(c)) {
    tokenKind_ = ttIdentifier;
    take();
    while (more() && (isLetter(at(position_)) || isDigit(at(position_)))) take();
    // A comment marker that is a word ("rem") starts a comment too.
    readComment();
    return tokenKind_;
  }

  if (delimiterSet_[static_cast<unsigned char>(c)]) {
    tokenKind_ = ttString;
    ++position_;
    // The token excludes the opening delimiter, so tokenStart_ moves past it.
    ++tokenStart_;
    while (more()) {
      char d = at(position_);
      if (d == c) {
        ++position_;
        if (!more() || at(position_) != c) return tokenKind_;
        // A doubled delimiter adds two to tokenLength_ but one character to token_: 'it''s' gives
        // the token it's with length 5, the span between the quotes.
        ++tokenLength_;  // a doubled delimiter stands for one
        take();
        continue;
      }
      if (isLineEnd(d)) {
        // A string cut off by a line end keeps what was read.
        Error("Invalid string");
        return tokenKind_;
      }
      take();
    }
    return tokenKind_;
  }

  if (c == '-' || isDigit(c)) {
    tokenKind_ = ttInteger;
    take();
    while (more() && isDigit(at(position_))) take();
    if (token_ == "-") {
      // No number: the minus sign starts a run.
      tokenKind_ = ttOther;
      // Stepping back to the '-' lets the run below take it: "-x" becomes one run.
      --position_;
      tokenLength_ = 0;
      token_.clear();
    } else {
      char stop = more() ? at(position_) : at(position_ - 1);
      // A '.' or exponent letter makes a float, after which signs, digits and E are taken loosely:
      // "1.5e-3" is one float, "1.5.3" stops at the second '.', and "1-2" gives the integer 1,
      // then -2.
      if (more() && (stop == '.' || stop == 'E' || stop == 'e')) {
        tokenKind_ = ttFloat;
        take();
        while (more()) {
          char n = at(position_);
          if (n != '+' && n != '-' && !isDigit(n) && n != 'E' && n != 'e') break;
          take();
        }
      }
      return tokenKind_;
    }
  }

  // A run: everything up to the next blank.
  take();
  while (more() && !isBlank(at(position_))) take();
  // An operator must match the whole blank-delimited run: "+=5" is compared whole, so an operator
  // "+=" is not found in it.
  for (const std::string& op : operators_)
    if (sameText(op, token_)) return tokenKind_ = ttOperator;
  readComment();
  return tokenKind_;
}

}  // namespace clavo::designlib
