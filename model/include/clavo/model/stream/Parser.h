#pragma once
// Tokenizer of the component stream text form. Works on text held in memory;
// failures are EParserError "<text> on line <n>" (number conversions:
// EConvertError without a line).
#include <cstdint>
#include <string>
#include <string_view>

namespace clavo::model {

class TParser {
 public:
  // Token kinds besides single characters (which are their own byte value).
  static constexpr int kEof = -1;
  static constexpr int kIdentifier = 256;
  static constexpr int kString = 257;
  static constexpr int kInteger = 258;
  static constexpr int kFloat = 259;

  // Lines (bytes between line feeds) longer than this fail with "Line too long".
  static constexpr size_t kMaxLineLength = 4095;

  // The text must outlive the parser. Reads the first token.
  explicit TParser(std::string_view text);

  int Token() const { return token_; }
  int NextToken();

  // The token's source text (for strings: as written, quotes included).
  std::string_view TokenText() const { return std::string_view(tokenStart_, size_t(tokenEnd_ - tokenStart_)); }

  // String tokens: 8-bit text unless a #code above 127 made it 16-bit.
  bool TokenIsWide() const { return wide_; }
  const std::string& TokenString8() const { return str8_; }
  const std::u16string& TokenString16() const { return str16_; }

  int64_t TokenInt64() const;  // integer tokens ($hex or decimal)
  int32_t TokenInt() const;    // the same, within 32 bits
  // Float tokens: the number without its suffix; FloatType() is the suffix
  // (c, d, s in lower case) or 0.
  double TokenFloat() const;
  // The number as the nearest 80-bit extended value (not through double).
  void TokenExtended(uint8_t bytes[10]) const;
  char FloatType() const { return floatType_; }
  // The number text of a float token without its suffix.
  std::string_view FloatText() const;

  // The identifier extended by ".name" parts written directly against it.
  std::string_view TokenComponentIdent();
  bool TokenSymbolIs(std::string_view word) const;

  // Checks: "Identifier expected", "String expected", "Number expected",
  // "'<c>' expected".
  void CheckToken(int token) const;
  // "<WORD> expected" unless the token is the identifier word (any case).
  void CheckTokenSymbol(std::string_view word, std::string_view shown) const;

  // After a "{" token: hexadecimal pairs up to "}" (blanks between pairs),
  // appended to out; then reads the token after "}".
  void HexToBinary(std::string& out);

  [[noreturn]] void Error(std::string_view message) const;

 private:
  void skipBlanks();
  void enterLine(const char* lineStart);
  void scanString();

  const char* pos_;
  const char* end_;
  const char* tokenStart_;
  const char* tokenEnd_;
  int token_ = kEof;
  int line_ = 1;
  char floatType_ = 0;
  bool wide_ = false;
  std::string str8_;
  std::u16string str16_;
};

}  // namespace clavo::model
