#pragma once
// The ANSI code page of the system: Windows-1252. Keyboard files, component
// streams, registry values and script text keep 8-bit text in it; UTF-16 and
// UTF-8 appear only where a value type says so.
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace clavo {

// 8-bit text in the ANSI code page, kept as bytes. A type of its own so that
// code-page text cannot pass for UTF-8 (or UTF-8 for it) without one of the
// conversions below: the bytes go in and come out only by name.
class AnsiString {
 public:
  AnsiString() = default;
  explicit AnsiString(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit AnsiString(std::string_view bytes) : bytes_(bytes) {}
  explicit AnsiString(const char* bytes) : bytes_(bytes) {}

  const std::string& bytes() const& { return bytes_; }
  std::string bytes() && { return std::move(bytes_); }
  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }

  friend bool operator==(const AnsiString&, const AnsiString&) = default;
  friend auto operator<=>(const AnsiString&, const AnsiString&) = default;

 private:
  std::string bytes_;
};

// Code-page bytes held elsewhere, looked at without a copy. An AnsiString
// gives one implicitly; other bytes become one only by name.
class AnsiView {
 public:
  AnsiView() = default;
  AnsiView(const AnsiString& text) : bytes_(text.bytes()) {}  // NOLINT(google-explicit-constructor)
  explicit AnsiView(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Code-page text written in the source: "Label"_ansi.
inline namespace literals {
inline AnsiString operator""_ansi(const char* bytes, std::size_t size) {
  return AnsiString(std::string_view(bytes, size));
}
}  // namespace literals

// One byte to its UTF-16 unit. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code point.
char16_t ansiToUnit(unsigned char byte);

// One UTF-16 unit to its byte; units without a byte give '?' and clear *exact.
unsigned char unitToAnsi(char16_t unit, bool* exact = nullptr);

std::u16string ansiToUtf16(AnsiView ansi);
// Units the code page cannot hold become '?'.
AnsiString utf16ToAnsi(std::u16string_view text);

// UTF-8 <-> UTF-16. Malformed UTF-8 bytes become U+FFFD; lone surrogates are
// written as their three-byte forms so nothing is lost silently.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 surrogates: a code point above U+FFFF is a high unit followed by a
// low one.
constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The code point of a high and a low surrogate.
constexpr char32_t combineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

AnsiString utf8ToAnsi(std::string_view utf8);
std::string ansiToUtf8(AnsiView ansi);

// Case-insensitive comparison of ASCII letters (names of properties,
// components, classes and identifiers); asciiUpper is the folding it uses.
constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
bool sameText(std::string_view a, std::string_view b);
bool sameText(std::u16string_view a, std::u16string_view b);
std::string upperCase(std::string_view s);
std::string lowerCase(std::string_view s);
// UTF-16 text with its ASCII letters in lower case (names the scripts and
// the automation interfaces look up); other units stay as they are.
std::u16string lowerCase(std::u16string_view s);

}  // namespace clavo
