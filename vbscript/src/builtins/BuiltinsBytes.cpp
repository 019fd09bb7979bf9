// The byte functions of texts (LenB, LeftB, RightB, MidB, InStrB, AscB,
// ChrB): a text is its UTF-16 code units, two bytes each, the low byte
// first. A result that ends in half a unit holds that byte as a unit of its
// own, marked as one byte (Variant::byteText), so that its byte length
// stays odd.
#include <algorithm>
#include <cstdint>

#include "Builtins.h"
#include "Errors.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// Units a byte search passes between two polls of the budget.
constexpr std::size_t kPollStep = std::size_t(1) << 16;

std::uint8_t byteAt(const std::u16string& s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i / 2] >> (i % 2 * 8));
}

// `count` bytes of `s` from byte `from` (both within the text).
Variant byteRange(const std::u16string& s, std::size_t from, std::size_t count) {
  std::u16string out;
  if (from % 2 == 0) {
    out.assign(s, from / 2, count / 2);
  } else {
    out.resize(count / 2);
    for (std::size_t k = 0; k < out.size(); ++k)
      out[k] = static_cast<char16_t>(byteAt(s, from + 2 * k) | byteAt(s, from + 2 * k + 1) << 8);
  }
  if (count % 2) out += static_cast<char16_t>(byteAt(s, from + count - 1));
  return Variant::byteText(std::move(out), count % 2 != 0);
}

// The units of a text argument and its length in bytes.
struct Bytes {
  const std::u16string& units;
  std::size_t size;
};
Bytes bytesOf(const Variant& v, std::u16string& scratch) {
  const std::u16string& s = textOf(v, scratch);
  const Variant& value = v.deref();
  bool odd = value.isString() && value.oddByte();
  return {s, s.size() * 2 - (odd ? 1 : 0)};
}

Variant LenB(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  return Variant(static_cast<std::int32_t>(bytesOf(a[0], scratch).size));
}
Variant LeftB(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[1]);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  Bytes s = bytesOf(a[0], scratch);
  return byteRange(s.units, 0, std::min<std::size_t>(n, s.size));
}
Variant RightB(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[1]);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  Bytes s = bytesOf(a[0], scratch);
  std::size_t k = std::min<std::size_t>(n, s.size);
  return byteRange(s.units, s.size - k, k);
}
Variant MidB(BuiltinContext&, BuiltinArgs a) {
  auto [start, len] = midRange(a);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  Bytes s = bytesOf(a[0], scratch);
  std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= s.size) return Variant(std::u16string());
  std::size_t rest = s.size - from;
  return byteRange(s.units, from, len < 0 ? rest : std::min<std::size_t>(len, rest));
}
// The first byte place at or after `from` where `what` starts in `s`, with
// units compared as lowerChar maps them under text comparison.
std::int32_t findBytes(BuiltinContext& in, Bytes s, Bytes what, std::size_t from, bool text) {
  auto at = [text](const std::u16string& t, std::size_t i) {
    char16_t unit = text ? lowerChar(t[i / 2]) : t[i / 2];
    return static_cast<std::uint8_t>(unit >> (i % 2 * 8));
  };
  const std::size_t size = s.size, want = what.size;
  for (std::size_t i = from; i + want <= size; ++i) {
    if (i % kPollStep == 0) in.budget.poll();
    std::size_t j = 0;
    while (j < want && at(s.units, i + j) == at(what.units, j)) ++j;
    if (j == want) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}
Variant InStrB(BuiltinContext& in, BuiltinArgs a) {
  auto [base, start, text] = searchArgs(a);
  if (a[base].isNull() || a[base + 1].isNull()) return Variant::null();
  std::u16string scratch1, scratch2;
  Bytes s = bytesOf(a[base], scratch1);
  Bytes what = bytesOf(a[base + 1], scratch2);
  if (static_cast<std::size_t>(start) > s.size) return Variant(std::int32_t(0));
  if (what.size == 0) return Variant(start);
  return Variant(findBytes(in, s, what, static_cast<std::size_t>(start) - 1, text));
}
Variant AscB(BuiltinContext&, BuiltinArgs a) {
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  if (s.empty()) raise(kInvalidCall);
  return Variant(byteAt(s, 0));
}
Variant ChrB(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = toLong(a[0]);
  if (n < 0 || n > 255) raise(kOverflow);
  return Variant::byteText(std::u16string(1, static_cast<char16_t>(n)), true);
}

}  // namespace

void addByteStringBuiltins(BuiltinTable& t) {
  t[u"lenb"] = {1, 1, LenB};
  t[u"leftb"] = {2, 2, LeftB};
  t[u"rightb"] = {2, 2, RightB};
  t[u"midb"] = {2, 3, MidB};
  t[u"instrb"] = {2, 4, InStrB};
  t[u"ascb"] = {1, 1, AscB};
  t[u"chrb"] = {1, 1, ChrB};
}

}  // namespace clavo::vbscript
