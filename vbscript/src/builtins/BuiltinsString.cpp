// String functions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Builtins.h"
#include "Values.h"
#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// Long texts are built and mapped a chunk at a time, polling for the
// budget in between.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// Units a search scans between two polls.
constexpr std::size_t kScanStep = std::size_t(1) << 16;

std::u16string repeated(BuiltinContext& in, std::size_t n, char16_t c) {
  std::u16string out;
  out.reserve(n);
  while (out.size() < n) {
    in.budget.poll();
    out.append(std::min(kChunk, n - out.size()), c);
  }
  return out;
}

// Results of at most this many units are built on the stack and copied
// once into their text.
constexpr std::size_t kShortText = 256;

// The text of `v` with every unit mapped by `f` (UCase, LCase).
template <class F>
Variant mappedText(BuiltinContext& in, const Variant& v, F f) {
  if (v.isNull()) return Variant::null();
  std::u16string scratch;
  const std::u16string& from = textOf(v, scratch);
  if (from.size() <= kShortText) {
    char16_t units[kShortText];
    for (std::size_t i = 0; i < from.size(); ++i) units[i] = f(from[i]);
    return Variant(std::u16string_view(units, from.size()));
  }
  Variant out(std::u16string_view{from});
  std::u16string& s = out.mutableStr();  // a new text: changed in place
  for (std::size_t i = 0; i < s.size(); i += kChunk) {
    in.budget.poll();
    char16_t* units = s.data();
    std::size_t end = std::min(s.size(), i + kChunk);
    for (std::size_t j = i; j < end; ++j) units[j] = f(units[j]);
  }
  return out;
}

// A compare argument: 0 (or left out) compares binary, 1 as text; any
// other number is error 5.
bool textCompareArg(const BuiltinArgs& a, std::size_t i) {
  if (!a.has(i)) return false;
  return textCompareMode(a[i]);
}

bool matchesAt(const std::u16string& s, const std::u16string& what, std::size_t at, bool text) {
  if (at + what.size() > s.size()) return false;
  if (!text) return s.compare(at, what.size(), what) == 0;
  for (std::size_t j = 0; j < what.size(); ++j)
    if (lowerChar(s[at + j]) != lowerChar(what[j])) return false;
  return true;
}

// Copies `n` units, between one and two words of them, as two words that
// may overlap.
template <class Word>
void copyTwoWords(char16_t* to, const char16_t* from, std::size_t n) {
  constexpr std::size_t units = sizeof(Word) / sizeof(char16_t);
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - units, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - units, &tail, sizeof tail);
}

// Copies `n` units; short runs (the pieces of a Replace) without a call.
void copyUnits(char16_t* to, const char16_t* from, std::size_t n) {
  if (n > 8) std::memcpy(to, from, n * sizeof(char16_t));
  else if (n >= 4) copyTwoWords<std::uint64_t>(to, from, n);
  else if (n >= 2) copyTwoWords<std::uint32_t>(to, from, n);
  else if (n == 1) *to = *from;
}

// The first unit in [p, end) equal to `a` or `b`, or nullptr: eight units
// at a time where the processor has SSE2.
const char16_t* findUnit(const char16_t* p, const char16_t* end, char16_t a, char16_t b) {
#ifdef __SSE2__
  const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
  const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
  for (; end - p >= 8; p += 8) {
    __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits))) return p + std::countr_zero(mask) / 2;
  }
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b) return p;
  return nullptr;
}

// Each place at or after `from` where `what` (not empty) starts in `s`, in
// order: a scan for its first unit, then a comparison of the rest. With
// text comparison the first unit is looked for in both cases, and the units
// compare as lowerChar maps them. `visit(at)` answers where to go on
// looking (npos stops). A long search polls for the budget.
template <class Visit>
void forEachMatch(BuiltinContext& in, const std::u16string& s, const std::u16string& what, std::size_t from, bool text,
                  Visit visit) {
  if (what.size() > s.size() || from > s.size() - what.size()) return;
  const char16_t first = text ? lowerChar(what[0]) : what[0];
  const char16_t other = text ? upperChar(first) : first;
  const char16_t* base = s.data();
  const char16_t* end = base + (s.size() - what.size()) + 1;  // past the last place to start
  const std::size_t rest = what.size() - 1;
  for (const char16_t* p = base + from; p < end;) {
    const char16_t* stop = end - p > std::ptrdiff_t(kScanStep) ? p + kScanStep : end;
    const char16_t* at = findUnit(p, stop, first, other);
    in.budget.poll();
    if (!at) {
      p = stop;
      continue;
    }
    bool same;
    if (!text) {
      same = std::char_traits<char16_t>::compare(at + 1, what.data() + 1, rest) == 0;
    } else {
      same = true;
      for (std::size_t j = 1; j <= rest && same; ++j) same = lowerChar(at[j]) == lowerChar(what[j]);
    }
    if (!same) {
      p = at + 1;
      continue;
    }
    std::size_t next = visit(static_cast<std::size_t>(at - base));
    if (next == std::u16string::npos) return;
    p = base + next;
  }
}

// The first place at or after `from` where `what` (not empty) starts in `s`.
std::size_t find(BuiltinContext& in, const std::u16string& s, const std::u16string& what, std::size_t from, bool text) {
  std::size_t found = std::u16string::npos;
  forEachMatch(in, s, what, from, text, [&found](std::size_t at) {
    found = at;
    return std::u16string::npos;
  });
  return found;
}

Variant Len(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  return Variant(static_cast<std::int32_t>(textOf(a[0], scratch).size()));
}
Variant Left(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[1]);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  return Variant(std::u16string_view(s).substr(0, static_cast<std::size_t>(n)));
}
Variant Right(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[1]);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  std::size_t k = std::min<std::size_t>(n, s.size());
  return Variant(std::u16string_view(s).substr(s.size() - k));
}
Variant Mid(BuiltinContext&, BuiltinArgs a) {
  auto [start, len] = midRange(a);
  if (a[0].isNull()) return Variant::null();
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  if (static_cast<std::size_t>(start) > s.size()) return Variant(std::u16string());
  return Variant(std::u16string_view(s).substr(start - 1, len < 0 ? std::u16string::npos : static_cast<std::size_t>(len)));
}
Variant InStr(BuiltinContext& in, BuiltinArgs a) {
  auto [base, start, text] = searchArgs(a);
  if (a[base].isNull() || a[base + 1].isNull()) return Variant::null();
  std::u16string scratch1, scratch2;
  const std::u16string& s = textOf(a[base], scratch1);
  const std::u16string& what = textOf(a[base + 1], scratch2);
  if (static_cast<std::size_t>(start) > s.size()) return Variant(std::int32_t(0));
  if (what.empty()) return Variant(start);
  std::size_t at = find(in, s, what, start - 1, text);
  return Variant(at == std::u16string::npos ? 0 : static_cast<std::int32_t>(at + 1));
}
Variant InStrRev(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  // A Null sought text gives Null, unless a start or a comparison is given.
  if (a[1].isNull()) {
    if (a.has(2) || a.has(3)) raise(kInvalidUseOfNull);
    return Variant::null();
  }
  std::u16string scratch1, scratch2;
  const std::u16string& s = textOf(a[0], scratch1);
  const std::u16string& what = textOf(a[1], scratch2);
  std::int32_t start = optionalLong(a, 2, -1);
  if (start == 0 || start < -1) raise(kInvalidCall);
  bool text = textCompareArg(a, 3);
  if (start == -1) start = static_cast<std::int32_t>(s.size());
  if (static_cast<std::size_t>(start) > s.size()) return Variant(std::int32_t(0));
  if (what.empty()) return Variant(start);
  for (std::int32_t i = start - static_cast<std::int32_t>(what.size()); i >= 0; --i) {
    if ((i & 0xFFFF) == 0) in.budget.poll();
    if (matchesAt(s, what, static_cast<std::size_t>(i), text)) return Variant(i + 1);
  }
  return Variant(std::int32_t(0));
}
Variant LCase(BuiltinContext& in, BuiltinArgs a) {
  return mappedText(in, a[0], [](char16_t c) { return lowerChar(c); });
}
Variant UCase(BuiltinContext& in, BuiltinArgs a) {
  return mappedText(in, a[0], [](char16_t c) { return upperChar(c); });
}
Variant trimmed(BuiltinArgs a, bool left, bool right) {
  if (a[0].isNull()) return Variant::null();
  std::u16string s = toText(a[0]);
  std::size_t b = 0, e = s.size();
  if (left) while (b < e && s[b] == u' ') ++b;
  if (right) while (e > b && s[e - 1] == u' ') --e;
  return Variant(s.substr(b, e - b));
}
Variant LTrim(BuiltinContext&, BuiltinArgs a) { return trimmed(a, true, false); }
Variant RTrim(BuiltinContext&, BuiltinArgs a) { return trimmed(a, false, true); }
Variant Trim(BuiltinContext&, BuiltinArgs a) { return trimmed(a, true, true); }
Variant Space(BuiltinContext& in, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[0]);
  if (n > (1 << 26)) raise(kOutOfMemory);
  in.budget.ensureRoom(static_cast<std::size_t>(n) * sizeof(char16_t));
  return Variant(repeated(in, static_cast<std::size_t>(n), u' '));
}
Variant String(BuiltinContext& in, BuiltinArgs a) {
  std::int32_t n = nonNegative(a[0]);
  if (a[1].isNull()) return Variant::null();
  if (n > (1 << 26)) raise(kOutOfMemory);
  in.budget.ensureRoom(static_cast<std::size_t>(n) * sizeof(char16_t));
  char16_t c;
  if (a[1].isString()) {
    if (a[1].str().empty()) raise(kInvalidCall);
    c = a[1].str()[0];
  } else {
    c = ansiToUnit(static_cast<unsigned char>(toLong(a[1]) & 0xFF));
  }
  return Variant(repeated(in, static_cast<std::size_t>(n), c));
}
// A Replace whose result has at most kShortText units whatever it finds.
Variant replaceShort(BuiltinContext& in, const std::u16string& whole, const std::u16string& what,
                     const std::u16string& with, std::size_t pos, std::int32_t count, bool text) {
  char16_t out[kShortText];
  std::size_t size = 0;
  std::int32_t done = 0;
  forEachMatch(in, whole, what, pos, text, [&](std::size_t at) {
    copyUnits(out + size, whole.data() + pos, at - pos);
    size += at - pos;
    copyUnits(out + size, with.data(), with.size());
    size += with.size();
    pos = at + what.size();
    return ++done == count ? std::u16string::npos : pos;
  });
  copyUnits(out + size, whole.data() + pos, whole.size() - pos);
  size += whole.size() - pos;
  if (done > 0) in.budget.ensureRoom(size * sizeof(char16_t));
  return Variant(std::u16string_view(out, size));
}
Variant Replace(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull() || a[1].isNull() || a[2].isNull()) raise(kInvalidUseOfNull);
  std::u16string scratch1, scratch2, scratch3;
  const std::u16string& whole = textOf(a[0], scratch1);
  const std::u16string& what = textOf(a[1], scratch2);
  const std::u16string& with = textOf(a[2], scratch3);
  std::int32_t start = optionalLong(a, 3, 1), count = optionalLong(a, 4, -1);
  if (start < 1 || count < -1) raise(kInvalidCall);
  bool text = textCompareArg(a, 5);
  if (static_cast<std::size_t>(start) > whole.size()) return Variant(std::u16string());
  if (what.empty() || count == 0) return Variant(std::u16string_view(whole).substr(start - 1));
  // Room for the rest of the text, and for a longer replacement in some
  // places (up to as many units again as the rest has, at most a megabyte
  // or two: more grows as it goes).
  std::size_t restSize = whole.size() - (start - 1);
  std::size_t growth = with.size() > what.size() ? (with.size() - what.size()) * (restSize / what.size()) : 0;
  if (restSize + growth <= kShortText) return replaceShort(in, whole, what, with, start - 1, count, text);
  std::u16string out;
  in.budget.reserveText(out, restSize + std::min({growth, restSize, std::size_t(1) << 20}));
  // The places are found a batch at a time, and each batch is written at
  // once into the result grown to its size.
  constexpr std::size_t kBatch = 32;
  std::size_t hits[kBatch];
  std::size_t found = 0, added = 0, pos = start - 1, searched = pos;
  std::int32_t done = 0;
  auto writeBatch = [&] {
    in.budget.reserveText(out, added);
    std::size_t at = out.size();
    out.resize(at + added);
    char16_t* units = out.data();
    for (std::size_t k = 0; k < found; ++k) {
      copyUnits(units + at, whole.data() + pos, hits[k] - pos);
      at += hits[k] - pos;
      copyUnits(units + at, with.data(), with.size());
      at += with.size();
      pos = hits[k] + what.size();
    }
    found = added = 0;
  };
  forEachMatch(in, whole, what, pos, text, [&](std::size_t at) {
    hits[found++] = at;
    added += at - searched + with.size();
    searched = at + what.size();
    if (found == kBatch) writeBatch();
    return count >= 0 && ++done >= count ? std::u16string::npos : searched;
  });
  if (found > 0) writeBatch();
  in.budget.appendText(out, std::u16string_view(whole).substr(pos));
  return Variant(std::move(out));
}
// An array a built-in builds element by element, under the ceiling on
// values: each element takes its Variant (twice while the list grows, and
// once more while the array is made of the list) and a new text its units
// and its block. The ceiling is checked for all of it before it is taken.
class GrowingList {
 public:
  explicit GrowingList(BuiltinContext& in) : in_(in) {}
  // `v` shares a text of the script's or is a new one (counted).
  void add(Variant v, bool newText = true) {
    if (newText && v.isString()) texts_ += RunBudget::kTextBlockBytes + RunBudget::textBytes(v.str().size());
    if (items_.size() == items_.capacity()) {
      std::size_t grown = std::max<std::size_t>(64, 2 * items_.capacity());
      roomFor(grown + items_.capacity());
      items_.reserve(grown);
    } else if ((items_.size() & 0xFFF) == 0) {
      roomFor(items_.capacity());
    }
    items_.push_back(std::move(v));
  }
  std::size_t size() const { return items_.size(); }
  Variant toArray() {
    roomFor(items_.capacity() + items_.size());
    return makeArray(std::move(items_));
  }

 private:
  void roomFor(std::size_t elements) { in_.budget.ensureRoom(texts_ + elements * sizeof(Variant)); }
  BuiltinContext& in_;
  std::vector<Variant> items_;
  std::size_t texts_ = 0;
};
Variant Split(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  std::u16string scratch;
  const std::u16string& s = textOf(a[0], scratch);
  std::u16string delim = a.has(1) ? toText(a[1]) : u" ";
  std::int32_t count = optionalLong(a, 2, -1);
  if (count < -1) raise(kInvalidCall);
  bool text = textCompareArg(a, 3);
  if (s.empty() || count == 0) return makeArray({});
  if (delim.empty()) return makeArray({Variant(s)});
  GrowingList parts(in);
  auto addPart = [&](std::size_t from, std::size_t n) {
    parts.add(Variant(std::u16string_view(s).substr(from, n)));
  };
  std::size_t pos = 0;
  for (;;) {
    if (count > 0 && static_cast<std::int32_t>(parts.size()) == count - 1) break;
    std::size_t at = find(in, s, delim, pos, text);
    if (at == std::u16string::npos) break;
    in.budget.poll();
    addPart(pos, at - pos);
    pos = at + delim.size();
  }
  addPart(pos, s.size() - pos);
  return parts.toArray();
}
// The elements of an array argument, to convert one by one: a copy when
// some are objects, whose default members are script code that may change
// the array meanwhile; else the elements where they lie.
const std::vector<Variant>& elementsToConvert(const SafeArray& array, std::vector<Variant>& copy) {
  const std::vector<Variant>& elements = array.elements();
  for (const Variant& v : elements) {
    if (v.isObject()) {
      copy = elements;
      return copy;
    }
  }
  return elements;
}
Variant Join(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  // An object gives its default member's value.
  Variant value;
  const Variant& list = a[0].isObject() ? (value = scalarValue(a[0])) : a[0];
  if (!list.isArray() || list.array().dimensions() > 1) raise(kTypeMismatch);
  std::u16string delim = a.has(1) ? toText(a[1]) : u" ";
  std::u16string out, scratch;
  bool first = true;
  std::vector<Variant> copy;
  for (const Variant& v : elementsToConvert(list.array(), copy)) {
    in.budget.poll();
    if (!first) in.budget.appendText(out, delim);
    first = false;
    if (v.isNull()) raise(kTypeMismatch);  // a Null element is no text
    if (!v.isEmpty()) in.budget.appendText(out, textOf(v, scratch));
  }
  return Variant(std::move(out));
}
Variant StrComp(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull() || a[1].isNull()) return Variant::null();
  bool text = a.has(2) && toLong(a[2]) == 1;
  int c = compareValues(Variant(toText(a[0])), Variant(toText(a[1])), false, false, text);
  return Variant(static_cast<std::int16_t>(c));
}
Variant StrReverse(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  std::u16string s = toText(a[0]);
  std::reverse(s.begin(), s.end());
  return Variant(std::move(s));
}
Variant Asc(BuiltinContext&, BuiltinArgs a) {
  std::u16string s = toText(a[0]);
  if (s.empty()) raise(kInvalidCall);
  bool exact = true;
  unsigned char b = unitToAnsi(s[0], &exact);
  return Variant(static_cast<std::int16_t>(b));
}
Variant AscW(BuiltinContext&, BuiltinArgs a) {
  std::u16string s = toText(a[0]);
  if (s.empty()) raise(kInvalidCall);
  return Variant(static_cast<std::int16_t>(s[0]));
}
Variant Chr(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = toLong(a[0]);
  if (n < 0 || n > 255) raise(kInvalidCall);
  return Variant(std::u16string(1, ansiToUnit(static_cast<unsigned char>(n))));
}
Variant ChrW(BuiltinContext&, BuiltinArgs a) {
  std::int32_t n = toLong(a[0]);
  if (n < -32768 || n > 65535) raise(kInvalidCall);
  return Variant(std::u16string(1, static_cast<char16_t>(n & 0xFFFF)));
}
Variant radix(BuiltinArgs a, unsigned base) {
  if (a[0].isNull()) return Variant::null();
  const Variant& v = a[0];
  std::uint32_t n;
  if (v.vt() == VT_I2 || v.vt() == VT_UI1 || v.vt() == VT_BOOL || v.isEmpty()) n = static_cast<std::uint16_t>(toLong(v));
  else n = static_cast<std::uint32_t>(toLong(v));
  std::u16string out;
  do {
    out.insert(out.begin(), u"0123456789ABCDEF"[n % base]);
    n /= base;
  } while (n);
  return Variant(std::move(out));
}
Variant Hex(BuiltinContext&, BuiltinArgs a) { return radix(a, 16); }
Variant Oct(BuiltinContext&, BuiltinArgs a) { return radix(a, 8); }
Variant Filter(BuiltinContext& in, BuiltinArgs a) {
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  if (!a[0].isArray() || a[0].array().dimensions() != 1) raise(kTypeMismatch);
  std::u16string match = toText(a[1]);
  bool include = a.has(2) ? toBoolean(a[2]) : true;
  bool text = textCompareArg(a, 3);
  GrowingList out(in);
  std::vector<Variant> copy;
  std::u16string scratch;
  for (const Variant& v : elementsToConvert(a[0].array(), copy)) {
    in.budget.poll();
    const std::u16string& s = textOf(v, scratch);
    bool found = match.empty() || find(in, s, match, 0, text) != std::u16string::npos;
    if (found != include) continue;
    // A text is kept shared; other values become texts of their own.
    if (v.isString()) out.add(v, false);
    else out.add(Variant(s));
  }
  return out.toArray();
}

}  // namespace

// Number text with grouping, for FormatNumber and its relatives.
std::u16string formatFixed(double value, int digits, bool leadingZero, bool parens, bool group) {
  if (digits < 0) digits = 2;
  if (digits > 99) raise(kInvalidCall);
  double scale = std::pow(10.0, digits);
  double rounded = std::round(std::fabs(value) * scale) / scale;
  char buf[512];  // 309 integer digits, the point and 99 decimals
  std::snprintf(buf, sizeof buf, "%.*f", digits, rounded);
  std::string s = buf;
  std::size_t dot = s.find('.');
  std::string whole = s.substr(0, dot == std::string::npos ? s.size() : dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot);
  if (group) {
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(size_t(i), 1, ',');
  }
  if (whole == "0" && !leadingZero && digits > 0) whole.clear();
  std::string out = whole + frac;
  bool negative = value < 0 && rounded != 0;
  if (negative) out = parens ? "(" + out + ")" : "-" + out;
  return std::u16string(out.begin(), out.end());
}

namespace {
bool triState(const BuiltinArgs& a, std::size_t i, bool fallback) {
  if (!a.has(i)) return fallback;
  std::int32_t v = toLong(a[i]);
  return v == -2 ? fallback : v != 0;
}
Variant FormatNumber(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kTypeMismatch);
  return Variant(formatFixed(toNumber(a[0]), optionalLong(a, 1, -1), triState(a, 2, true), triState(a, 3, false),
                             triState(a, 4, true)));
}
Variant FormatPercent(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kTypeMismatch);
  return Variant(formatFixed(toNumber(a[0]) * 100, optionalLong(a, 1, -1), triState(a, 2, true),
                             triState(a, 3, false), triState(a, 4, true)) + u"%");
}
Variant FormatCurrency(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) raise(kTypeMismatch);
  double v = toNumber(a[0]);
  bool parens = triState(a, 3, true);
  std::u16string s = formatFixed(std::fabs(v), optionalLong(a, 1, -1), triState(a, 2, true), false, triState(a, 4, true));
  s = u"$" + s;
  if (v < 0 && s.find_first_of(u"123456789") != std::u16string::npos) s = parens ? u"(" + s + u")" : u"-" + s;
  return Variant(std::move(s));
}
}  // namespace

void addStringBuiltins(BuiltinTable& t) {
  t[u"len"] = {1, 1, Len};
  t[u"left"] = {2, 2, Left};
  t[u"right"] = {2, 2, Right};
  t[u"mid"] = {2, 3, Mid};
  t[u"instr"] = {2, 4, InStr};
  t[u"instrrev"] = {2, 4, InStrRev};
  t[u"lcase"] = {1, 1, LCase};
  t[u"ucase"] = {1, 1, UCase};
  t[u"ltrim"] = {1, 1, LTrim};
  t[u"rtrim"] = {1, 1, RTrim};
  t[u"trim"] = {1, 1, Trim};
  t[u"space"] = {1, 1, Space};
  t[u"string"] = {2, 2, String};
  t[u"replace"] = {3, 6, Replace};
  t[u"split"] = {1, 4, Split};
  t[u"join"] = {1, 2, Join};
  t[u"strcomp"] = {2, 3, StrComp};
  t[u"strreverse"] = {1, 1, StrReverse};
  t[u"asc"] = {1, 1, Asc};
  t[u"ascw"] = {1, 1, AscW};
  t[u"chr"] = {1, 1, Chr};
  t[u"chrw"] = {1, 1, ChrW};
  t[u"hex"] = {1, 1, Hex};
  t[u"oct"] = {1, 1, Oct};
  t[u"filter"] = {2, 4, Filter};
  t[u"formatnumber"] = {1, 5, FormatNumber};
  t[u"formatpercent"] = {1, 5, FormatPercent};
  t[u"formatcurrency"] = {1, 5, FormatCurrency};
}

}  // namespace clavo::vbscript
