/*
 * Converts text between a single-byte code page, UTF-16 and UTF-8, and compares and changes case
 * only in the ASCII range. The single-byte mapping differs from byte-equals-code-point only in
 * 0x80..0x9F, which is looked up in kHigh. Conversions to UTF-8 and ANSI pass through UTF-16.
 */
#include "clavo/platform/CodePage.h"

#include <array>

namespace clavo {
namespace {

// 0x80..0x9F; the other bytes equal their code points.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

void appendUtf8(std::string& out, char32_t cp) {
  // Chooses one to four bytes by range; the lead byte's high bits give the length, and each later
  // byte carries six bits.
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char16_t ansiToUnit(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return char16_t(byte);
}

unsigned char unitToAnsi(char16_t unit, bool* exact) {
  // Units outside 0x80..0x9F map to the same byte; the others need a search of kHigh.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return (unsigned char)unit;
  for (unsigned i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == unit) return (unsigned char)(0x80 + i);
  // *exact is only ever set to false, so the caller must set it to true first.
  if (exact) *exact = false;
  return '?';
}

std::u16string ansiToUtf16(AnsiView ansi) {
  std::u16string out;
  out.reserve(ansi.bytes().size());
  for (unsigned char c : ansi.bytes()) out += ansiToUnit(c);
  return out;
}

AnsiString utf16ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) out += char(unitToAnsi(u));
  return AnsiString(std::move(out));
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    // A valid surrogate pair becomes one code point and consumes both units.
    if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      u = combineSurrogates(u, text[i + 1]);
      ++i;
    }
    appendUtf8(out, u);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    char32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      // A byte that cannot start a sequence becomes U+FFFD and is skipped alone.
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    // A truncated sequence at the end is replaced one byte at a time, so later bytes are decoded
    // again.
    if (i + len > s.size()) {
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = (unsigned char)s[i + k];
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, below kMin[2] = 0x80, so it yields U+FFFD and
    // decoding resumes at the next byte.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF) {
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    // Example: 0x1F600 minus 0x10000 is 0xF600, giving high unit 0xD83D and low unit 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += len;
  }
  return out;
}

AnsiString utf8ToAnsi(std::string_view utf8) { return utf16ToAnsi(utf8ToUtf16(utf8)); }
std::string ansiToUtf8(AnsiView ansi) { return utf16ToUtf8(ansiToUtf16(ansi)); }

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Equal bytes skip the per-character folding.
  if (a == b) return true;  // the usual case: spelt alike
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

bool sameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  // Only ASCII letters fold, so other letters must match exactly.
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string upperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = asciiUpper(c);
  return r;
}

std::string lowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = asciiLower(c);
  return r;
}

std::u16string lowerCase(std::u16string_view s) {
  std::u16string r(s);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return r;
}

}  // namespace clavo
