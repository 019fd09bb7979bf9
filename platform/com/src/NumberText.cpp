// Reading and writing numbers as text in the English (United States) form.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clavo/com/VariantConvert.h"

namespace clavo::com {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string fromAscii(const char* s) {
  std::u16string r;
  for (; *s; ++s) r.push_back(static_cast<char16_t>(*s));
  return r;
}
}  // namespace

double roundHalfEven(double value) {
  // Under that mode, 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  return r;
}

std::optional<double> parseNumber(std::u16string_view text) {
  // Spaces, tabs and line breaks at both ends are ignored; text that is blank after trimming is
  // not a number.
  std::size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  text = text.substr(b, e - b);
  if (text.empty()) return std::nullopt;

  // &H marks hexadecimal, and &O, or & followed straight by a digit, marks octal. Hex letters are
  // accepted in either case and then refused by the base check, so &18 fails as octal.
  if (text.size() >= 2 && text[0] == u'&') {
    int base = 0;
    std::size_t i = 1;
    if (text[1] == u'H' || text[1] == u'h') base = 16, i = 2;
    else if (text[1] == u'O' || text[1] == u'o') base = 8, i = 2;
    else base = 8;
    if (i >= text.size()) return std::nullopt;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
      char16_t c = text[i];
      int d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else return std::nullopt;
      if (d >= base) return std::nullopt;
      v = v * base + d;
      // Values past 32 bits are refused as each digit is added, so the 64-bit accumulator cannot
      // overflow.
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    // Values with the top bit of 16 or 32 bits set read as negative, as
    // hexadecimal literals do.
    if (v <= 0xFFFF && base == 16 && text.size() - 2 <= 4 && v >= 0x8000)
      return double(std::int16_t(std::uint16_t(v)));
    // The 16-bit rule above applies only to hex of at most four digits. &HFFFF gives -1 and
    // &H0FFFF gives 65535, while &HFFFFFFFF reaches this line and gives -1.
    if (v > 0x7FFFFFFF) return double(std::int32_t(std::uint32_t(v)));
    return double(v);
  }

  std::string ascii;
  std::size_t i = 0;
  // The decimal text is copied to ASCII for strtod. Commas are dropped only after a digit and
  // before the point, so 1,234.5 reads as 1234.5 while ,5 is refused.
  if (text[i] == u'+' || text[i] == u'-') ascii.push_back(char(text[i++]));
  bool digits = false, dot = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      ascii.push_back(char(c));
      digits = true;
    } else if (c == u',' && digits && !dot) {
      continue;  // group separator
    } else if (c == u'.' && !dot) {
      ascii.push_back('.');
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  // D works as an exponent letter like E, so 1.5D2 gives 150. An exponent letter with no digits
  // after it makes the whole text invalid.
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
    ascii.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(char(text[i++]));
    bool expDigits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      ascii.push_back(char(text[i]));
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(ascii.c_str(), &end);
  // strtod returns infinity for numbers too large for a double, and those are refused here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::u16string formatDouble(double value) {
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value > 0 ? u"Infinity" : u"-Infinity";
  // Negative zero prints as 0 too.
  if (value == 0) return u"0";
  char buf[64];
  // Uses fifteen significant digits, with E notation for large or small magnitudes: 0.1 gives 0.1
  // and 1e20 gives 1E+20.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return fromAscii(buf);
}

void appendInteger(std::u16string& out, std::int64_t value) {
  char buf[24];
  char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

std::u16string integerText(std::int64_t value) {
  std::u16string s;
  appendInteger(s, value);
  return s;
}

std::u16string formatSingle(float value) {
  if (value == 0) return u"0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7G", double(value));
  return fromAscii(buf);
}

std::u16string formatCurrency(Currency value) {
  // Both parts come from truncating division and are made positive, and the sign is taken from the
  // whole scaled value. Scaled -5000 gives whole 0 and fraction 5000, printed as -0.5.
  std::int64_t whole = value.scaled / 10000;
  std::int64_t frac = value.scaled % 10000;
  bool negative = value.scaled < 0;
  if (frac < 0) frac = -frac;
  if (whole < 0) whole = -whole;
  std::string s = negative ? "-" : "";
  s += std::to_string(whole);
  if (frac) {
    char buf[8];
    // The fraction is padded to four digits and its trailing zeros stripped. Scaled 10500 prints
    // as 1.05 and 15000 as 1.5.
    std::snprintf(buf, sizeof buf, "%04d", int(frac));
    std::string f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return fromAscii(s.c_str());
}

}  // namespace clavo::com
