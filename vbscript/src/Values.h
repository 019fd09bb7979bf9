#pragma once
// VBScript's operators and coercions on Variants: the result types of
// arithmetic (Integer grows to Long and Double instead of overflowing),
// string/number rules of + and comparisons, Null propagation, Boolean
// operators that are bitwise on numbers, and the conversions that raise
// VBScript's errors (13 Type mismatch, 6 Overflow, 94 Invalid use of Null).
#include <cstdint>
#include <string>

#include "Operators.h"
#include "clavo/com/TextMemory.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

using com::Variant;
class RunBudget;

// An object's value: its default member (DISPID_VALUE). Nothing raises 91,
// an object without a default member 438. Scalars pass through.
Variant scalarValue(const Variant& v);

double toNumber(const Variant& v);           // 13 / 94
std::int32_t toLongOther(const Variant& v);  // all but an Integer or Long
// Banker's rounding; 6 on overflow. An Integer or Long inline.
inline std::int32_t toLong(const Variant& v) {
  if (v.vt() == com::VT_I4) return v.i4();
  if (v.vt() == com::VT_I2) return v.i2();
  return toLongOther(v);
}
std::u16string toText(const Variant& v);     // 94 for Null
// The text of `v` without a copy when it is text already; other values are
// converted into `scratch`.
inline const std::u16string& textOf(const Variant& vIn, std::u16string& scratch) {
  const Variant& v = vIn.deref();
  if (v.isString()) return v.str();
  scratch = toText(v);
  return scratch;
}
bool toBoolean(const Variant& v);            // 13 / 94
// The truth of a condition (If, While, Until): Null and Empty are false.
bool isTrue(const Variant& v);

Variant binaryOp(Op op, const Variant& a, const Variant& b);
Variant unaryOp(Op op, const Variant& a);
// Comparison with VBScript's rule for a string against a number: a literal
// on one side gives its type to the other; two variables order every
// number before every string.
Variant compare(Op op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral);
// -1, 0, 1 for ordering; Null operands give 2 (the comparison is Null).
int compareValues(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral, bool textCompare = false);

// Appends the text of `v` (Null as nothing) to `out`: `s = s & v` in place.
// With `budget`, a large text is checked against the ceiling on values
// before it grows (a script's own text; see appendGrowing).
void appendText(std::u16string& out, const Variant& v, RunBudget* budget = nullptr);
// Longest text a script can build (error 14 "Out of string space" beyond).
inline constexpr std::size_t kMaxStringLength = std::size_t(1) << 27;
[[noreturn]] void outOfStringSpace();  // error 14
// A large text that must grow, through com::growText; with `budget`, the
// grown buffer beside the current one must first fit under the ceiling
// (error 7). Small texts grow as they are.
void appendGrowing(std::u16string& out, std::u16string_view more, RunBudget* budget);
inline void appendChecked(std::u16string& out, std::u16string_view more, RunBudget* budget = nullptr) {
  std::size_t size = out.size() + more.size();
  if (size > kMaxStringLength) [[unlikely]] outOfStringSpace();
  if (size > out.capacity() && size >= com::kLargeTextUnits) [[unlikely]] return appendGrowing(out, more, budget);
  out.append(more.data(), more.size());
}

bool isNumericType(const Variant& v);  // numbers, Booleans, dates, Empty

}  // namespace clavo::vbscript
