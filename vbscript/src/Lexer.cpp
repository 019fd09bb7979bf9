/*
 * Turns VBScript source text into a vector of tokens that always ends with one End token. A single
 * Lexer walks the view with pos_, tracking line_ and lineStart_ so that each token gets a 0-based
 * line and column. run picks a reader by the first character: names, bracketed names, decimal and
 * radix numbers, strings, dates and operators. Blanks set spaceBefore on the next token. Comments
 * and line continuations produce no token, and Rem becomes a Newline token. Malformed input raises
 * compile errors at the token's position.
 */
#include "Lexer.h"

#include <cmath>

#include "Errors.h"
#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

namespace {

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isNameChar(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_'; }
// Besides space and tab, the no-break space (0xA0), form feed and vertical tab are blanks; line
// breaks are not.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0 || c == u'\f' || c == u'\v'; }

// Names longer than this, bracketed or not, raise kIdentifierTooLong.
constexpr std::size_t kMaxNameLength = 255;

class Lexer {
 public:
  explicit Lexer(std::u16string_view s) : s_(s) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    // `space` records a blank since the last token, and `continued` records a line continuation
    // just consumed; both are cleared once the next token starts.
    bool space = false, continued = false;
    while (pos_ < s_.size()) {
      char16_t c = s_[pos_];
      if (isBlank(c)) { ++pos_; space = true; continue; }
      if (c == u'\'') { skipComment(); continue; }
      // A "_" that is not followed only by blanks and a line break falls through to readOperator,
      // which raises kInvalidCharacter.
      if (c == u'_' && continuationHere()) {
        continued = true;
        continue;
      }
      Token t;
      t.line = line_;
      t.column = column();
      // A continued line that starts with ".Member" goes on with the
      // expression before the break.
      t.spaceBefore = space && !(continued && c == u'.');
      space = continued = false;
      // "\r\n" counts as one line break; a lone "\r" or "\n" also ends a line.
      if (c == u'\r' || c == u'\n') {
        ++pos_;
        if (c == u'\r' && pos_ < s_.size() && s_[pos_] == u'\n') ++pos_;
        newLine();
        t.kind = Tok::Newline;
      } else if (isLetter(c)) {
        std::size_t start = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
        // A name starts with a letter and goes on with letters, digits and underscores.
        if (pos_ - start > kMaxNameLength) raiseCompile(kIdentifierTooLong, t.line, t.column);
        t.kind = Tok::Name;
        t.text = std::u16string(s_.substr(start, pos_ - start));
        t.lower = lowerCase(t.text);
        // "rem" after a dot is a member (obj.rem), else a comment.
        bool member = !out.empty() && out.back().kind == Tok::Dot && !t.spaceBefore;
        // After Rem the rest of the line is skipped and the token becomes a Newline. At the end of
        // text no token is pushed; otherwise readNewline consumes the break, so this token stands
        // for it.
        if (t.lower == u"rem" && !member) {
          skipComment();
          t.kind = Tok::Newline;
          t.text.clear();
          if (pos_ >= s_.size()) continue;
          readNewline();
        }
      } else if (c == u'[') {
        // Any characters but "]" and line breaks may stand between the brackets, and the brackets
        // themselves are not part of the text.
        std::size_t start = ++pos_;
        while (pos_ < s_.size() && s_[pos_] != u']' && s_[pos_] != u'\n' && s_[pos_] != u'\r') ++pos_;
        if (pos_ >= s_.size() || s_[pos_] != u']') raiseCompile(kExpectedRBracket, t.line, t.column);
        t.kind = Tok::Name;
        t.bracketed = true;
        t.text = std::u16string(s_.substr(start, pos_ - start));
        ++pos_;
        if (t.text.size() > kMaxNameLength) raiseCompile(kIdentifierTooLong, t.line, t.column);
        t.lower = lowerCase(t.text);
      } else if (isDigit(c) || (c == u'.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) {
        // No member name starts with a digit: ".5" is a number wherever it
        // stands (S.5 passes 0.5 to S; after "(1)" it ends the statement).
        readNumber(t);
      } else if (c == u'&' && startsRadixNumber()) {
        readRadixNumber(t);
      } else if (c == u'"') {
        readString(t);
      } else if (c == u'#') {
        readDate(t);
      } else {
        readOperator(t);
      }
      out.push_back(std::move(t));
    }
    Token end;
    end.kind = Tok::End;
    end.line = line_;
    end.column = column();
    out.push_back(std::move(end));
    return out;
  }

 private:
  std::int32_t column() const { return static_cast<std::int32_t>(pos_ - lineStart_); }
  void newLine() { ++line_; lineStart_ = pos_; }

  void readNewline() {
    if (pos_ < s_.size() && s_[pos_] == u'\r') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == u'\n') ++pos_;
    newLine();
  }

  void skipComment() {
    while (pos_ < s_.size() && s_[pos_] != u'\r' && s_[pos_] != u'\n') ++pos_;
  }

  // "_" followed by blanks and a line break joins the next line to this one.
  bool continuationHere() {
    std::size_t p = pos_ + 1;
    while (p < s_.size() && isBlank(s_[p])) ++p;
    if (p < s_.size() && s_[p] != u'\r' && s_[p] != u'\n') return false;
    pos_ = p;
    if (pos_ < s_.size()) readNewline();
    return true;
  }

  // An "e" not followed by digits (after an optional sign) is left unread. The letter check below
  // then rejects it: "3e+x" raises kExpectedEndOfStatement.
  void readNumber(Token& t) {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    bool isFloat = false;
    if (pos_ < s_.size() && s_[pos_] == u'.') {
      isFloat = true;
      ++pos_;
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
      std::size_t save = pos_++;
      if (pos_ < s_.size() && (s_[pos_] == u'+' || s_[pos_] == u'-')) ++pos_;
      if (pos_ < s_.size() && isDigit(s_[pos_])) {
        isFloat = true;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
      } else {
        pos_ = save;
      }
    }
    // A letter right after a number is a compile error: "12abc" raises kExpectedEndOfStatement at
    // the "a".
    if (pos_ < s_.size() && isLetter(s_[pos_])) raiseCompile(kExpectedEndOfStatement, line_, column());
    auto value = com::parseNumber(s_.substr(start, pos_ - start));
    if (!value) raiseCompile(kInvalidNumber, t.line, t.column);
    t.kind = Tok::Number;
    double v = *value;
    // Integer literals take the narrowest type: 100 is Integer, 40000 Long, 3000000000 Double. Any
    // literal with a fraction or exponent is Double, as is 1e3.
    if (!isFloat && v <= 32767) t.value = com::Variant(static_cast<std::int16_t>(v));
    else if (!isFloat && v <= 2147483647.0) t.value = com::Variant(static_cast<std::int32_t>(v));
    else t.value = com::Variant(v);
  }

  // "&" followed by digits, "&H" by hexadecimal digits or "&O" by digits:
  // a number. Anything else after "&" is the concatenation operator and
  // what follows it ("x" &hi is "x" & hi).
  bool startsRadixNumber() const {
    // "&H" and "&O" need a third character, so both the bounds check and the digit check must
    // pass.
    if (pos_ + 1 >= s_.size()) return false;
    char16_t c = s_[pos_ + 1];
    if (isDigit(c)) return true;
    if (pos_ + 2 >= s_.size()) return false;
    char16_t d = s_[pos_ + 2];
    if (c == u'H' || c == u'h') return isHexDigit(d);
    return (c == u'O' || c == u'o') && isDigit(d);
  }

  // The digits of the number's base end it: "&h01or&h02" is 1 Or 2.
  void readRadixNumber(Token& t) {
    // Skips the "&". After H or O the letter is skipped too, while "&17" starts at the digit and
    // reads as octal 15.
    ++pos_;
    bool hex = s_[pos_] == u'H' || s_[pos_] == u'h';
    if (!isDigit(s_[pos_])) ++pos_;
    const std::size_t start = pos_;
    const unsigned base = hex ? 16 : 8;
    while (pos_ < s_.size() && (hex ? isHexDigit(s_[pos_]) : isDigit(s_[pos_]))) ++pos_;
    std::size_t end = pos_;
    // A trailing "&" marks the literal as a Long.
    bool longSuffix = pos_ < s_.size() && s_[pos_] == u'&';
    if (longSuffix) ++pos_;
    std::uint64_t bits = 0;
    for (std::size_t i = start; i < end; ++i) {
      unsigned digit = isDigit(s_[i]) ? s_[i] - u'0' : (s_[i] | 0x20) - u'a' + 10;
      if (digit >= base) raiseCompile(kSyntaxError, t.line, t.column);  // &O8
      bits = bits * base + digit;
      // Checked after each digit, so a value above 32 bits raises kInvalidNumber before the 64-bit
      // accumulator could overflow.
      if (bits > 0xFFFFFFFFu) raiseCompile(kInvalidNumber, t.line, t.column);
    }
    t.kind = Tok::Number;
    t.value = radixValue(static_cast<std::uint32_t>(bits), longSuffix);
  }

  // The value of a hexadecimal or octal literal: 32 bits with a sign, or 16
  // when it fits in 16 bits and has no "&" suffix (&HFFFF is -1, &HFFFF& is
  // 65535). The type is the narrowest that holds the value, but -32768 is
  // a Long.
  static com::Variant radixValue(std::uint32_t bits, bool longSuffix) {
    // &H8000 gives int16 -32768, which fails the range test and returns as a Long. &HFFFF gives
    // Integer -1, and &H8000& gives Long 32768.
    std::int32_t v = !longSuffix && bits <= 0xFFFF ? static_cast<std::int16_t>(bits) : static_cast<std::int32_t>(bits);
    if (v > -32768 && v <= 32767) return com::Variant(static_cast<std::int16_t>(v));
    return com::Variant(v);
  }

  void readString(Token& t) {
    ++pos_;
    std::u16string text;
    for (;;) {
      // A string may not run past its line; a doubled quote inside it stands for one quote.
      if (pos_ >= s_.size() || s_[pos_] == u'\r' || s_[pos_] == u'\n')
        raiseCompile(kUnterminatedString, line_, column());
      char16_t c = s_[pos_++];
      if (c == u'"') {
        if (pos_ < s_.size() && s_[pos_] == u'"') { text.push_back(u'"'); ++pos_; continue; }
        break;
      }
      text.push_back(c);
    }
    t.kind = Tok::String;
    t.value = com::Variant(std::move(text));
  }

  void readDate(Token& t) {
    std::size_t start = ++pos_;
    while (pos_ < s_.size() && s_[pos_] != u'#' && s_[pos_] != u'\r' && s_[pos_] != u'\n') ++pos_;
    // An unclosed date literal, or text that com::parseDate rejects, raises kSyntaxError at the
    // "#".
    if (pos_ >= s_.size() || s_[pos_] != u'#') raiseCompile(kSyntaxError, t.line, t.column);
    auto date = com::parseDate(s_.substr(start, pos_ - start));
    ++pos_;
    if (!date) raiseCompile(kSyntaxError, t.line, t.column);
    t.kind = Tok::Date;
    t.value = com::Variant(com::Date{*date});
  }

  void readOperator(Token& t) {
    char16_t c = s_[pos_++];
    // `next` is 0 at the end of text, which matches none of the two-character operators.
    char16_t next = pos_ < s_.size() ? s_[pos_] : 0;
    switch (c) {
      case u':': t.kind = Tok::Colon; return;
      case u'(': t.kind = Tok::LParen; return;
      case u')': t.kind = Tok::RParen; return;
      case u',': t.kind = Tok::Comma; return;
      case u'.': t.kind = Tok::Dot; return;
      case u'=':
        // "=>" and "=<" are other spellings of ">=" and "<=".
        if (next == u'>') { ++pos_; t.kind = Tok::Ge; return; }
        if (next == u'<') { ++pos_; t.kind = Tok::Le; return; }
        t.kind = Tok::Eq;
        return;
      case u'+': t.kind = Tok::Plus; return;
      case u'-': t.kind = Tok::Minus; return;
      case u'*': t.kind = Tok::Star; return;
      case u'/': t.kind = Tok::Slash; return;
      case u'\\': t.kind = Tok::Backslash; return;
      case u'^': t.kind = Tok::Caret; return;
      case u'&': t.kind = Tok::Amp; return;
      case u'<':
        if (next == u'>') { ++pos_; t.kind = Tok::Ne; return; }
        if (next == u'=') { ++pos_; t.kind = Tok::Le; return; }
        t.kind = Tok::Lt;
        return;
      case u'>':
        if (next == u'=') { ++pos_; t.kind = Tok::Ge; return; }
        if (next == u'<') { ++pos_; t.kind = Tok::Ne; return; }  // "><" is "<>"
        t.kind = Tok::Gt;
        return;
      default:
        // Any other character, such as "!" or a lone "_", raises kInvalidCharacter.
        raiseCompile(kInvalidCharacter, t.line, t.column);
    }
  }

  std::u16string_view s_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  std::int32_t line_ = 0;
};

}  // namespace

// A fresh Lexer for each call, so no position or line state carries over between texts.
std::vector<Token> tokenize(std::u16string_view source) { return Lexer(source).run(); }

}  // namespace clavo::vbscript
