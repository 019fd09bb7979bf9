/*
 * Turns the text form of a component stream into tokens for the text-to-binary converter. The
 * constructor reads the first token, and each NextToken skips blanks, marks tokenStart_ and
 * tokenEnd_, and sets token_ to kIdentifier, kString, kInteger, kFloat, kEof or the byte of a
 * single character. The Token accessors then read the current token. Strings are decoded while
 * they are scanned, into an 8-bit or a 16-bit buffer. Numbers stay as text until TokenInt64,
 * TokenInt, TokenFloat or TokenExtended converts them. skipBlanks counts lines for Error messages
 * and checks each new line against kMaxLineLength.
 */
#include "clavo/model/stream/Parser.h"

#include "clavo/model/stream/ValueType.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Every control byte from 1 to 32 counts as a blank, space included. Byte 0 does not, and comes
// out as a one-character token.
bool isBlank(char c) { return uint8_t(c) >= 1 && uint8_t(c) <= 32; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void invalidInteger(std::string_view text) {
  throw EConvertError(formatMessage("'%s' is not a valid integer value", {ansiToUtf8(AnsiView(text))}));
}

[[noreturn]] void invalidFloat(std::string_view text) {
  throw EConvertError(formatMessage("'%s' is not a valid floating point value", {ansiToUtf8(AnsiView(text))}));
}

// Decimal number text with optional exponent. Values beyond the double
// range become infinite, values below it zero.
bool parseDouble(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // The whole text must be consumed, so "1.5x" is refused.
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ptr != last) return false;
  if (ec == std::errc()) return true;
  if (ec != std::errc::result_out_of_range) return false;
  // Decimal magnitude: digits before the point of the first non-zero digit
  // (negative for leading zeros after it), plus the exponent.
  bool negative = text.front() == '-';
  size_t e = text.find_first_of("eE");
  std::string_view mantissa = text.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view exp = text.substr(e + 1);
    bool expNegative = !exp.empty() && exp[0] == '-';
    for (char c : exp)
      if (isDigit(c) && exponent < 1000000) exponent = exponent * 10 + (c - '0');
    if (expNegative) exponent = -exponent;
  }
  size_t dot = mantissa.find('.');
  if (dot == std::string_view::npos) dot = mantissa.size();
  size_t nonZero = mantissa.find_first_of("123456789");
  if (nonZero == std::string_view::npos) return false;
  long magnitude = nonZero < dot ? long(dot - nonZero) : -long(nonZero - dot - 1);
  // Example: "1E9999" has magnitude 1 and exponent 9999, so it becomes HUGE_VAL. "0.0001e-400" has
  // magnitude -3 and a total of -403, so it becomes 0.
  bool underflow = magnitude + exponent <= 0;
  value = underflow ? 0.0 : HUGE_VAL;
  if (negative) value = -value;
  return true;
}

}  // namespace

TParser::TParser(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {
  tokenStart_ = tokenEnd_ = pos_;
  enterLine(pos_);
  // The first token is read here, so Token() is valid as soon as the object is built.
  NextToken();
}

void TParser::Error(std::string_view message) const {
  throw EParserError(formatMessage("%s on line %d", {message, std::to_string(line_)}));
}

void TParser::enterLine(const char* lineStart) {
  const void* lf = std::memchr(lineStart, '\n', size_t(end_ - lineStart));
  const char* lineEnd = lf ? static_cast<const char*>(lf) : end_;
  // The counted length leaves out the \n but includes a \r before it.
  if (size_t(lineEnd - lineStart) > kMaxLineLength) Error("Line too long");
}

void TParser::skipBlanks() {
  while (pos_ != end_ && isBlank(*pos_)) {
    if (*pos_ == '\n') {
      // The line number is raised before the next line is checked, so a line that is too long is
      // reported with its own number.
      ++line_;
      enterLine(pos_ + 1);
    }
    ++pos_;
  }
}

// Dotted names are not joined here; callers join "a.b" from separate tokens.
int TParser::NextToken() {
  skipBlanks();
  tokenStart_ = pos_;
  floatType_ = 0;
  if (pos_ == end_) {
    token_ = kEof;
  } else {
    char c = *pos_;
    if (isIdentStart(c)) {
      ++pos_;
      while (pos_ != end_ && isIdentChar(*pos_)) ++pos_;
      token_ = kIdentifier;
    } else if (c == '\'' || c == '#') {
      scanString();
      token_ = kString;
    } else if (c == '$') {
      // "$" alone still gives an integer token, and TokenInt64 refuses it.
      ++pos_;
      while (pos_ != end_ && hexValue(*pos_) >= 0) ++pos_;
      token_ = kInteger;
    } else if (c == '-' || isDigit(c)) {
      ++pos_;
      while (pos_ != end_ && isDigit(*pos_)) ++pos_;
      token_ = kInteger;
      // Any dot, e, sign or digit after the leading digits makes the token a float, e.g. "1.5e-3".
      // A lone "-" stays an integer token, which TokenInt64 refuses.
      while (pos_ != end_ && (isDigit(*pos_) || *pos_ == '.' || *pos_ == 'e' || *pos_ == 'E' || *pos_ == '+' ||
                              *pos_ == '-')) {
        ++pos_;
        token_ = kFloat;
      }
      if (pos_ != end_) {
        // OR with 0x20 lower-cases the letter, so C, D and S count too. A suffix makes even "5s" a
        // float.
        char s = char(*pos_ | 0x20);
        if (s == 'c' || s == 'd' || s == 's') {
          floatType_ = s;
          token_ = kFloat;
          ++pos_;
        }
      }
    } else {
      // Any other byte is its own token, with the byte value as the token code.
      token_ = uint8_t(c);
      ++pos_;
    }
  }
  tokenEnd_ = pos_;
  return token_;
}

// A string is a chain of quoted runs and #codes with nothing between them, e.g. 'ab'#13#10'cd'.
void TParser::scanString() {
  str8_.clear();
  str16_.clear();
  wide_ = false;
  // Each byte so far becomes one UTF-16 unit of the same value.
  auto widen = [&] {
    wide_ = true;
    str16_.reserve(str8_.size() + 16);
    for (unsigned char b : str8_) str16_ += char16_t(b);
  };
  for (;;) {
    if (pos_ != end_ && *pos_ == '\'') {
      ++pos_;
      for (;;) {
        const char* run = pos_;
        while (pos_ != end_ && *pos_ != '\'' && *pos_ != '\r' && *pos_ != '\n') ++pos_;
        if (wide_) {
          for (const char* p = run; p != pos_; ++p) str16_ += char16_t(uint8_t(*p));
        } else {
          str8_.append(run, size_t(pos_ - run));
        }
        if (pos_ == end_ || *pos_ != '\'') Error("Invalid string constant");
        ++pos_;
        if (pos_ != end_ && *pos_ == '\'') {  // '' stands for one apostrophe
          if (wide_)
            str16_ += u'\'';
          else
            str8_ += '\'';
          ++pos_;
          continue;
        }
        break;
      }
    } else if (pos_ != end_ && *pos_ == '#') {
      ++pos_;
      uint32_t value = 0;   // saturates; only "above 127" matters
      uint32_t unit = 0;    // value modulo 65536
      while (pos_ != end_ && isDigit(*pos_)) {
        uint32_t d = uint32_t(*pos_ - '0');
        value = value > 100000 ? value : value * 10 + d;
        unit = (unit * 10 + d) & 0xFFFF;
        ++pos_;
      }
      // The first code above 127 switches the whole string to 16 bits. Example: 'a'#233 becomes
      // the units 97 and 233, and #70000 gives the unit 4464. A # with no digits adds a zero
      // character.
      if (!wide_ && value > 127) widen();
      if (wide_)
        str16_ += char16_t(unit);
      else
        str8_ += char(value);
    } else {
      break;
    }
  }
}

int64_t TParser::TokenInt64() const {
  std::string_view text = TokenText();
  uint64_t v = 0;
  if (!text.empty() && text[0] == '$') {
    if (text.size() == 1) invalidInteger(text);
    for (char c : text.substr(1)) {
      // A set top nibble means the next shift would drop bits, so at most 16 significant hex
      // digits are accepted. Leading zeros never trip this check.
      if (v >> 60) invalidInteger(text);
      v = (v << 4) | uint64_t(hexValue(c));
    }
    return int64_t(v);  // 16 digits may set the sign bit, as hex literals do
  }
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) invalidInteger(text);
  // The limit is one higher for negatives, so "-9223372036854775808" is accepted.
  const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (char c : digits) {
    if (!isDigit(c)) invalidInteger(text);
    uint64_t d = uint64_t(c - '0');
    if (v > (limit - d) / 10) invalidInteger(text);
    v = v * 10 + d;
  }
  return negative ? int64_t(0 - v) : int64_t(v);
}

int32_t TParser::TokenInt() const {
  std::string_view text = TokenText();
  int64_t v = TokenInt64();
  if (v < INT32_MIN || v > INT32_MAX) {
    // Hexadecimal text of up to eight digits is a 32-bit pattern.
    if (!text.empty() && text[0] == '$' && uint64_t(v) <= 0xFFFFFFFFull) return int32_t(uint32_t(v));
    invalidInteger(text);
  }
  return int32_t(v);
}

std::string_view TParser::FloatText() const {
  std::string_view text = TokenText();
  // Drops the c, d or s suffix that NextToken left in the token text.
  if (floatType_ != 0) text.remove_suffix(1);
  return text;
}

double TParser::TokenFloat() const {
  std::string_view text = FloatText();
  double v;
  if (text.empty() || !parseDouble(text, v)) invalidFloat(text);
  return v;
}

void TParser::TokenExtended(uint8_t bytes[10]) const {
  std::string_view text = FloatText();
  double v;
  // The same text is refused as by TokenFloat, with the same message.
  if (text.empty() || !parseDouble(text, v) || !decimalToExtended(text, bytes)) invalidFloat(text);
}

std::string_view TParser::TokenComponentIdent() {
  CheckToken(kIdentifier);
  // Extends the identifier over ".name" parts that follow with no blanks, and moves tokenEnd_ and
  // pos_ past them. TokenText then returns the dotted name, and the next NextToken starts after
  // it.
  const char* p = tokenEnd_;
  while (p != end_ && *p == '.') {
    ++p;
    if (p == end_ || !isIdentStart(*p)) {
      pos_ = p;
      Error("Identifier expected");
    }
    while (p != end_ && isIdentChar(*p)) ++p;
  }
  pos_ = tokenEnd_ = p;
  return TokenText();
}

bool TParser::TokenSymbolIs(std::string_view word) const {
  return token_ == kIdentifier && sameText(TokenText(), word);
}

void TParser::CheckToken(int token) const {
  if (token_ == token) return;
  switch (token) {
    case kIdentifier:
      Error("Identifier expected");
    case kString:
      Error("String expected");
    case kInteger:
    case kFloat:
      Error("Number expected");
    default: {
      char c = char(token);
      Error(formatMessage("'%s' expected", {std::string_view(&c, 1)}));
    }
  }
}

void TParser::CheckTokenSymbol(std::string_view word, std::string_view shown) const {
  // shown is the spelling used in the message, e.g. "OBJECT".
  if (!TokenSymbolIs(word)) Error(formatMessage("%s expected", {shown}));
}

// Called while the current token is '{', with pos_ just past it. Pairs of hex digits are appended
// to out. Blanks may come between pairs but not inside one, so "{0A 1B}" gives two bytes, while
// "{0 A}" or an odd digit count is an error.
void TParser::HexToBinary(std::string& out) {
  for (;;) {
    skipBlanks();
    while (end_ - pos_ >= 2) {
      int hi = hexValue(pos_[0]);
      int lo = hexValue(pos_[1]);
      if (hi < 0 || lo < 0) break;
      out += char((hi << 4) | lo);
      pos_ += 2;
    }
    if (pos_ != end_ && isBlank(*pos_)) continue;
    if (pos_ != end_ && *pos_ == '}') break;
    Error("Invalid binary value");
  }
  // Steps over '}' and reads the token after the value.
  ++pos_;
  NextToken();
}

}  // namespace clavo::model
