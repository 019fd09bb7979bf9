#pragma once
// The ANSI code page of the system: Windows-1252. Keyboard files, component
// streams, registry values and script text keep 8-bit text in it; UTF-16 and
// UTF-8 appear only where a value type says so.
#include <string>
#include <string_view>

namespace clavo {

// 8-bit text in the ANSI code page, kept as bytes.
using AnsiString = std::string;

// One byte to its UTF-16 unit. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code point.
char16_t ansiToUnit(unsigned char byte);

// One UTF-16 unit to its byte; units without a byte give '?' and clear *exact.
unsigned char unitToAnsi(char16_t unit, bool* exact = nullptr);

std::u16string ansiToUtf16(std::string_view ansi);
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
std::string ansiToUtf8(std::string_view ansi);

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
