/*
 * Implements the script's value rules on Variants: conversions to number, Long, text and Boolean,
 * plus the binary and unary operators and comparisons. binaryOp is the entry for operators. It
 * first tries fast paths for Integer, Long and Double operands, then hands off to arithmetic,
 * integerArithmetic, logical or compare, or concatenates. Object operands are reduced to a plain
 * value through scalarValue, which asks the running interpreter first and otherwise calls the
 * object's default member. The result type of arithmetic follows the operands' Rank. Failures
 * raise the script's error numbers through raise.
 */
#include "Values.h"

#include <cmath>
#include <functional>
#include <limits>

#include "Errors.h"
#include "HostCalls.h"
#include "Interpreter.h"
#include "RunBudget.h"
#include "clavo/com/Dispatch.h"
#include "clavo/com/VariantConvert.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// Ranks of numeric result types, from narrowest to widest.
enum Rank { kByte, kInt16, kInt32, kSingle, kDouble, kCurrency, kDate };

// Empty and Boolean rank with Integer. Strings and every type not listed rank as Double, so a text
// operand widens the result: "2" * 3 ranks Double and gives 6 as a Double.
Rank rankOf(const Variant& v) {
  switch (v.vt()) {
    case VT_UI1: return kByte;
    case VT_EMPTY:
    case VT_BOOL:
    case VT_I2: return kInt16;
    case VT_I4: return kInt32;
    case VT_R4: return kSingle;
    case VT_CY: return kCurrency;
    case VT_DATE: return kDate;
    default: return kDouble;  // strings read as Double
  }
}

// Returns the narrowest type the rank allows that still holds r: Byte only at kByte, Integer at
// kInt16 or below, then Long, then Double. Example: 30000 + 30000 at kInt16 is 60000, which is
// over 32767, so the result is a Long.
Variant fitInteger(std::int64_t r, Rank rank) {
  if (rank == kByte && r >= 0 && r <= 255) return Variant(static_cast<std::uint8_t>(r));
  if (rank <= kInt16 && r >= -32768 && r <= 32767) return Variant(static_cast<std::int16_t>(r));
  if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
    return Variant(static_cast<std::int32_t>(r));
  return Variant(static_cast<double>(r));
}

// Called only for operands ranked kInt32 or below. Empty falls to 0 here, which is how Empty
// counts as zero in integer sums.
std::int64_t integerOf(const Variant& v) {
  switch (v.vt()) {
    case VT_UI1: return v.ui1();
    case VT_I2: return v.i2();
    case VT_I4: return v.i4();
    case VT_BOOL: return v.boolVal();
    default: return 0;
  }
}

// A result outside what the rank can hold widens or fails. A Single that overflows float becomes a
// Double. A Date outside the accepted range, or a Currency too large to scale, raises Overflow.
// Currency is stored as the value times 10000, rounded: 1.23456 becomes 12346.
Variant fromDouble(double d, Rank rank) {
  if (!std::isfinite(d)) raise(kOverflow);
  if (rank == kSingle && std::fabs(d) <= std::numeric_limits<float>::max()) return Variant(static_cast<float>(d));
  if (rank == kDate) {
    if (d < -657434.0 || d >= 2958466.0) raise(kOverflow);
    return Variant(Date{d});
  }
  if (rank == kCurrency) {
    double scaled = std::nearbyint(d * 10000.0);
    if (!(std::fabs(scaled) < 9.2e18)) raise(kOverflow);
    return Variant(Currency{static_cast<std::int64_t>(scaled)});
  }
  return Variant(d);
}

// Both operands as numbers: Empty as 0, text read as a number (13 when it
// is none), objects by their default value.
Rank numericRank(Variant& a, Variant& b) {
  // Objects are reduced first so that the type of their default value decides the rank.
  if (a.isObject()) a = scalarValue(a);
  if (b.isObject()) b = scalarValue(b);
  // Ranks are taken before text is converted, so text still ranks as Double even when it reads as
  // an integer.
  Rank ra = rankOf(a), rb = rankOf(b);
  if (a.isString() || b.isString()) {
    if (a.isString()) a = Variant(toNumber(a));
    if (b.isString()) b = Variant(toNumber(b));
  }
  if (!isNumericType(a) || !isNumericType(b)) raise(kTypeMismatch);
  Rank r = std::max(ra, rb);
  // Single with Long, and Currency with Single or Double, widen to Double.
  if (r == kSingle && (ra == kInt32 || rb == kInt32)) r = kDouble;
  if (r == kCurrency && (ra == kDouble || rb == kDouble || ra == kSingle || rb == kSingle)) r = kDouble;
  if (ra == kByte && rb != kByte && r == kByte) r = kInt16;
  return r;
}

Variant arithmetic(Op op, const Variant& x, const Variant& y) {
  Variant a = x, b = y;
  // Null is checked again after numericRank because an object's default value may be Null.
  if (a.isNull() || b.isNull()) return Variant::null();
  Rank r = numericRank(a, b);
  if (a.isNull() || b.isNull()) return Variant::null();
  // Integer ranks compute in int64, so two Longs cannot overflow before fitInteger picks the type:
  // 100000 * 100000 comes back as the Double 1E10.
  if (r <= kInt32) {
    std::int64_t i = integerOf(a), j = integerOf(b);
    switch (op) {
      case Op::Add: return fitInteger(i + j, r);
      case Op::Sub: return fitInteger(i - j, r);
      case Op::Mul: return fitInteger(i * j, r);
      default: break;
    }
  }
  // Division and powers always go through doubles, even for two integers.
  double da = toNumber(a), db = toNumber(b);
  switch (op) {
    case Op::Add:
      return fromDouble(da + db, r);
    case Op::Sub:
      // Date minus Date is a plain Double difference. Date minus a number keeps the Date rank.
      if (a.vt() == VT_DATE && b.vt() == VT_DATE) return Variant(da - db);
      return fromDouble(da - db, r);
    case Op::Mul:
      return fromDouble(da * db, r == kDate ? kDouble : r);
    case Op::Div: {
      // 0 / 0 raises Overflow, while any other x / 0 raises Division by zero. Only Single operands
      // keep a Single result, so 7 / 2 gives the Double 3.5.
      if (db == 0) raise(da == 0 ? kOverflow : kDivisionByZero);
      return fromDouble(da / db, r == kSingle ? kSingle : kDouble);
    }
    case Op::Pow: {
      // Zero to a negative power fails, and so does any power whose result is NaN, such as (-8) ^
      // 0.5.
      if (da == 0 && db < 0) raise(kInvalidCall);
      double p = std::pow(da, db);
      if (std::isnan(p)) raise(kInvalidCall);
      return fromDouble(p, kDouble);
    }
    default:
      raise(kTypeMismatch);
  }
}

// Backs \, Mod and the bitwise operators. small holds only when both operands rank Integer or
// below and neither is text; it keeps the result an Integer where that fits.
Variant integerArithmetic(Op op, const Variant& x, const Variant& y) {
  if (x.isNull() || y.isNull()) return Variant::null();
  Variant a = x.isObject() ? scalarValue(x) : x;
  Variant b = y.isObject() ? scalarValue(y) : y;
  if (a.isNull() || b.isNull()) return Variant::null();
  bool small = rankOf(a) <= kInt16 && rankOf(b) <= kInt16 && !a.isString() && !b.isString();
  bool bytes = a.vt() == VT_UI1 && b.vt() == VT_UI1;
  std::int64_t i = toLong(a), j = toLong(b);
  std::int64_t r;
  switch (op) {
    case Op::IntDiv:
      if (j == 0) raise(kDivisionByZero);
      r = i / j;
      break;
    case Op::Mod:
      if (j == 0) raise(kDivisionByZero);
      r = i % j;
      break;
    default: {
      // Bitwise And/Or/Xor/Eqv/Imp.
      std::uint32_t ui = static_cast<std::uint32_t>(i), uj = static_cast<std::uint32_t>(j), ur;
      switch (op) {
        case Op::And: ur = ui & uj; break;
        case Op::Or: ur = ui | uj; break;
        case Op::Xor: ur = ui ^ uj; break;
        case Op::Eqv: ur = ~(ui ^ uj); break;
        default: ur = ~ui | uj; break;  // Imp
      }
      r = static_cast<std::int32_t>(ur);
      // Two Bytes give a Byte; Empty counts as a Long.
      if (bytes) return Variant(static_cast<std::uint8_t>(ur));
      if (small && !a.isEmpty() && !b.isEmpty()) return Variant(static_cast<std::int16_t>(r));
      return Variant(static_cast<std::int32_t>(r));
    }
  }
  if (small && r >= -32768 && r <= 32767) return Variant(static_cast<std::int16_t>(r));
  if (r > std::numeric_limits<std::int32_t>::max()) raise(kOverflow);
  return Variant(static_cast<std::int32_t>(r));
}

// Treats Null as unknown: And, Or and Imp give a known value only when the other operand decides
// the result alone. Two Booleans give a Boolean. Every other pair goes bitwise through
// integerArithmetic, so 6 And 3 is 2.
Variant logical(Op op, const Variant& x, const Variant& y) {
  Variant a = x.isObject() ? scalarValue(x) : x;
  Variant b = y.isObject() ? scalarValue(y) : y;
  if (a.isNull() || b.isNull()) {
    // Null is "unknown": the result is known only when the other operand
    // decides it alone.
    const Variant& other = a.isNull() ? b : a;
    bool otherNull = other.isNull();
    std::int32_t o = otherNull ? 0 : toLong(other);
    // The known result has the other operand's type (Integer for a
    // literal, Long for Empty).
    auto like = [&other](std::int32_t n) {
      if (other.isEmpty()) return Variant(n);
      if (other.vt() == VT_BOOL) return Variant(n != 0);
      if (other.vt() == VT_UI1) return Variant(static_cast<std::uint8_t>(n));
      if (rankOf(other) <= kInt16 && !other.isString()) return Variant(static_cast<std::int16_t>(n));
      return Variant(n);
    };
    switch (op) {
      case Op::And:
        // Zero And Null is zero, in the other operand's type. True (-1) Or Null is -1.
        if (!otherNull && o == 0) return like(0);
        return Variant::null();
      case Op::Or:
        if (!otherNull && o == -1) return like(-1);
        return Variant::null();
      case Op::Imp:
        // A Byte implies Null bit by bit as if Null were zero.
        if (b.isNull() && a.vt() == VT_UI1) return Variant(static_cast<std::uint8_t>(~a.ui1()));
        // Null Imp True is True, and False Imp Null is True. Every other Imp with Null is Null.
        if (a.isNull() && !otherNull && o == -1) return like(-1);
        if (b.isNull() && !otherNull && o == 0) return like(-1);
        return Variant::null();
      default:
        return Variant::null();
    }
  }
  if (a.vt() == VT_BOOL && b.vt() == VT_BOOL) {
    bool p = a.boolVal() != 0, q = b.boolVal() != 0;
    switch (op) {
      case Op::And: return Variant(p && q);
      case Op::Or: return Variant(p || q);
      case Op::Xor: return Variant(p != q);
      case Op::Eqv: return Variant(p == q);
      default: return Variant(!p || q);
    }
  }
  return integerArithmetic(op, a, b);
}

// Binary compare orders by UTF-16 code unit. Text compare folds only ASCII a to z to upper case.
// When one string is a prefix of the other, the shorter one orders first.
int compareText(const std::u16string& a, const std::u16string& b, bool textCompare) {
  if (!textCompare) {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int compareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

// Empty and Boolean count as numeric. Null, text, objects and arrays do not.
bool isNumericType(const Variant& v) {
  switch (v.vt()) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY:
    case VT_DATE: case VT_BOOL: case VT_UI1:
      return true;
    default:
      return false;
  }
}

// A ByRef value is followed first, and non-objects come back unchanged. A default value that is
// itself an object is reduced again, recursively. A host object without IDispatch, or one whose
// default member is missing, raises kNoSuchMember. Any other Invoke failure is raised as the host
// reported it.
Variant scalarValue(const Variant& vIn) {
  const Variant& v = vIn.deref();
  if (!v.isObject()) return v;
  IUnknown* unk = v.unknownPtr();
  if (!unk) raise(kObjectNotSet);
  // The running script's own objects answer directly: their errors stay
  // the script's, at the statement where they happen.
  if (Interpreter* in = Interpreter::running()) {
    Variant own;
    if (in->ownDefaultValue(v, own)) return own.isObject() ? scalarValue(own) : own;
  }
  ComPtr<IDispatch> d = v.vt() == VT_DISPATCH ? ComPtr<IDispatch>(v.dispatch())
                                               : ComPtr<IUnknown>(unk).as<IDispatch>();
  if (!d) raise(kNoSuchMember);
  DispParams none;
  Variant result;
  ExcepInfo info;
  HRESULT hr = d->Invoke(DISPID_VALUE, GUID_NULL, LOCALE_USER_DEFAULT,
                         DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &result, &info, nullptr);
  if (failed(hr)) {
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADINDEX || hr == E_NOTIMPL || hr == DISP_E_UNKNOWNNAME)
      raise(kNoSuchMember);
    raiseInvokeFailure(hr, info, {});
  }
  if (result.isObject()) return scalarValue(result);
  return result;
}

double toNumber(const Variant& vIn) {
  const Variant& v = vIn.deref();
  switch (v.vt()) {
    case VT_I2: return v.i2();
    case VT_I4: return v.i4();
    case VT_R8: return v.r8();
    case VT_EMPTY: return 0;
    case VT_NULL: raise(kInvalidUseOfNull);
    case VT_DISPATCH:
    case VT_UNKNOWN: return toNumber(scalarValue(v));
    default: break;
  }
  if (v.isArray()) raise(kTypeMismatch);
  double d;
  HRESULT hr = com::toDouble(v, d);
  if (failed(hr)) raise(hr == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
  return d;
}

// Same order of checks as toNumber, ending in a 32-bit conversion.
std::int32_t toLongOther(const Variant& vIn) {
  const Variant& v = vIn.deref();
  if (v.vt() == VT_I4) return v.i4();
  if (v.vt() == VT_I2) return v.i2();
  if (v.isNull()) raise(kInvalidUseOfNull);
  if (v.isObject()) return toLong(scalarValue(v));
  if (v.isArray()) raise(kTypeMismatch);
  std::int32_t i;
  HRESULT hr = com::toInt32(v, i);
  if (failed(hr)) raise(hr == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
  return i;
}

// Null raises Invalid use of Null rather than giving empty text.
std::u16string toText(const Variant& vIn) {
  const Variant& v = vIn.deref();
  if (v.isString()) return v.str();
  if (v.isNull()) raise(kInvalidUseOfNull);
  if (v.isObject()) return toText(scalarValue(v));
  if (v.isArray()) raise(kTypeMismatch);
  std::u16string s;
  if (failed(com::toText(v, s))) raise(kTypeMismatch);
  return s;
}

namespace {
// Automation's texts of the Booleans, "#TRUE#" and "#FALSE#", in any case.
bool isBooleanText(const std::u16string& s, std::u16string_view word) {
  // Upper-cases only ASCII letters of s, so word must be given in upper case.
  if (s.size() != word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'a' && c <= u'z') c -= 32;
    if (c != word[i]) return false;
  }
  return true;
}
// "#TRUE#" or "#FALSE#", in any case.
bool isBooleanText(const std::u16string& s) { return isBooleanText(s, u"#TRUE#") || isBooleanText(s, u"#FALSE#"); }
}  // namespace

// Text "#TRUE#" or "#FALSE#" is accepted in any case before the general conversion is tried. Other
// text goes to com::toBool, and a failure there is a Type mismatch.
bool toBoolean(const Variant& vIn) {
  const Variant& v = vIn.deref();
  switch (v.vt()) {
    case VT_BOOL: return v.boolVal() != 0;
    case VT_I2: return v.i2() != 0;
    case VT_I4: return v.i4() != 0;
    case VT_EMPTY: return false;
    case VT_NULL: raise(kInvalidUseOfNull);
    case VT_DISPATCH:
    case VT_UNKNOWN: return toBoolean(scalarValue(v));
    case VT_BSTR:
      if (isBooleanText(v.str(), u"#TRUE#")) return true;
      if (isBooleanText(v.str(), u"#FALSE#")) return false;
      break;
    default: break;
  }
  if (v.isArray()) raise(kTypeMismatch);
  bool b;
  if (failed(com::toBool(v, b))) raise(kTypeMismatch);
  return b;
}

// Used for conditions: Null counts as false instead of raising, unlike toBoolean.
bool isTrue(const Variant& vIn) {
  const Variant& v = vIn.deref();
  if (v.isNull()) return false;
  return toBoolean(v);
}

// Null and Empty append nothing. An Integer or Long is formatted in place only when room for 11
// units remains, which is the length of "-2147483648". Otherwise it falls through to the checked
// append.
void appendText(std::u16string& out, const Variant& vIn, RunBudget* budget) {
  const Variant& v = vIn.deref();
  switch (v.vt()) {
    case VT_BSTR: appendChecked(out, v.str(), budget); return;
    case VT_NULL:
    case VT_EMPTY: return;
    case VT_I2:
    case VT_I4:
      if (out.size() + 11 > kMaxStringLength) break;
      appendInteger(out, v.vt() == VT_I2 ? v.i2() : v.i4());
      return;
    default: break;
  }
  appendChecked(out, toText(v), budget);
}

void outOfStringSpace() { raise(kOutOfStringSpace); }

// Room is charged to the budget before the string grows. std::less gives a total order even for
// pointers into unrelated buffers.
void appendGrowing(std::u16string& out, std::u16string_view more, RunBudget* budget) {
  if (budget) budget->ensureRoom(RunBudget::grownBytes(out, more.size()));
  // `more` may lie in `out` itself (s = s & s): it is found again in the
  // new buffer.
  const char16_t* base = out.data();
  bool inside = !std::less<>{}(more.data(), base) && std::less<>{}(more.data(), base + out.size());
  std::size_t offset = inside ? static_cast<std::size_t>(more.data() - base) : 0;
  // Growing may move out's buffer, so an aliased more is rebuilt from its offset. For s = s & s
  // the offset is 0, and the view is read again from the new buffer.
  growText(out, more.size());
  if (inside) more = std::u16string_view(out.data() + offset, more.size());
  out.append(more.data(), more.size());
}

namespace {
// Integers and doubles mixed: the common case of script arithmetic.
bool plainNumber(const Variant& v, double& d) {
  switch (v.vt()) {
    case VT_I2: d = v.i2(); return true;
    case VT_I4: d = v.i4(); return true;
    case VT_R8: d = v.r8(); return true;
    default: return false;
  }
}
}  // namespace

// The first two blocks handle the common plain Integer, Long and Double cases without copying.
// Other cases fall to the operator switch below.
Variant binaryOp(Op op, const Variant& aIn, const Variant& bIn) {
  const Variant& a = aIn.deref();
  const Variant& b = bIn.deref();
  // Only when both operands are Integer, Long or Double. An infinite result raises Overflow.
  if ((a.vt() == VT_R8 || b.vt() == VT_R8) && (op == Op::Add || op == Op::Sub || op == Op::Mul)) {
    double x, y;
    if (plainNumber(a, x) && plainNumber(b, y)) {
      double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
      if (!std::isfinite(r)) raise(kOverflow);
      return Variant(r);
    }
  }
  if ((a.vt() == VT_I2 || a.vt() == VT_I4) && (b.vt() == VT_I2 || b.vt() == VT_I4)) {
    Rank r = a.vt() == VT_I2 && b.vt() == VT_I2 ? kInt16 : kInt32;
    switch (op) {
      case Op::Add: return fitInteger(integerOf(a) + integerOf(b), r);
      case Op::Sub: return fitInteger(integerOf(a) - integerOf(b), r);
      case Op::Mul: return fitInteger(integerOf(a) * integerOf(b), r);
      case Op::Mod:
      case Op::IntDiv: {
        std::int64_t i = integerOf(a), j = integerOf(b);
        if (j == 0) raise(kDivisionByZero);
        std::int64_t q = op == Op::Mod ? i % j : i / j;
        if (r == kInt16 && q >= -32768 && q <= 32767) return Variant(static_cast<std::int16_t>(q));
        if (q > std::numeric_limits<std::int32_t>::max()) raise(kOverflow);
        return Variant(static_cast<std::int32_t>(q));
      }
      default: break;
    }
  }
  switch (op) {
    case Op::Add: {
      if (a.vt() == VT_I2 && b.vt() == VT_I2) return fitInteger(std::int64_t(a.i2()) + b.i2(), kInt16);
      if ((a.vt() == VT_I4 || a.vt() == VT_I2) && (b.vt() == VT_I4 || b.vt() == VT_I2))
        return fitInteger(integerOf(a) + integerOf(b), kInt32);
      if (a.vt() == VT_R8 && b.vt() == VT_R8) return fromDouble(a.r8() + b.r8(), kDouble);
      // Null in a sum gives Null. Two texts are joined, and text plus Empty is the text unchanged.
      // Any other mix is numeric: "1" + 2 is 3.
      if (a.isNull() || b.isNull()) return Variant::null();
      Variant x = a.isObject() ? scalarValue(a) : a;
      Variant y = b.isObject() ? scalarValue(b) : b;
      if (x.isString() && y.isString()) {
        std::u16string s = x.str();
        appendChecked(s, y.str());
        return Variant(std::move(s));
      }
      if (x.isString() && y.isEmpty()) return x;
      if (y.isString() && x.isEmpty()) return y;
      return arithmetic(Op::Add, x, y);
    }
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Pow:
      return arithmetic(op, a, b);
    case Op::IntDiv:
    case Op::Mod:
      return integerArithmetic(op, a, b);
    case Op::Concat: {
      // Null only when both sides are Null. A single Null side appends nothing. The reserve is
      // skipped when the joined length would pass kMaxStringLength, leaving that limit to
      // appendText.
      if (a.isNull() && b.isNull()) return Variant::null();
      std::u16string s;
      if (a.isString() && b.isString() && a.str().size() + b.str().size() <= kMaxStringLength)
        s.reserve(a.str().size() + b.str().size());
      appendText(s, a);
      appendText(s, b);
      return Variant(std::move(s));
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
      return logical(op, a, b);
    // The comparison operators pass no literal flags, so mixed text and numbers order by type
    // alone.
    default:
      return compare(op, a, b, false, false);
  }
}

Variant unaryOp(Op op, const Variant& aIn) {
  // Unary + leaves its operand as it is (a text stays a text, an object the
  // object, Empty stays Empty).
  if (op == Op::Pos) return aIn.deref();
  Variant a = aIn.deref();
  if (a.isObject()) a = scalarValue(a);
  if (a.isNull()) return Variant::null();
  // Not of a Boolean, or of "#TRUE#" or "#FALSE#" text, is a Boolean. Not of a Byte stays a Byte,
  // and Not Empty is the Long -1. Any other value is complemented bitwise, as an Integer when
  // small: Not 5 is the Integer -6.
  if (op == Op::Not) {
    if (a.vt() == VT_BOOL) return Variant(a.boolVal() == 0);
    if (a.isString() && isBooleanText(a.str())) return Variant(!toBoolean(a));
    if (a.vt() == VT_UI1) return Variant(static_cast<std::uint8_t>(~a.ui1()));
    if (a.isEmpty()) return Variant(std::int32_t(-1));
    bool small = rankOf(a) <= kInt16 && !a.isString();
    std::int32_t r = ~toLong(a);
    return small ? Variant(static_cast<std::int16_t>(r)) : Variant(r);
  }
  switch (a.vt()) {
    // Negating Empty gives the Integer 0.
    case VT_EMPTY: return Variant(std::int16_t(0));
    case VT_BOOL:
    case VT_UI1:
    case VT_I2:
    // Negation runs in int64 and then refits the type. -(-32768) becomes the Long 32768, and a
    // Byte is refitted as an Integer, so -200 fits.
    case VT_I4: return fitInteger(-integerOf(a), rankOf(a) == kByte ? kInt16 : rankOf(a));
    case VT_R4: return Variant(-a.r4());
    case VT_R8: return Variant(-a.r8());
    case VT_DATE: return fromDouble(-a.date().value, kDate);
    case VT_CY: return Variant(Currency{-a.cy().scaled});
    // Negated text is read as a number and gives a Double.
    case VT_BSTR: return Variant(-toNumber(a));
    default: raise(kTypeMismatch);
  }
}

// Returns -1, 0 or 1, or 2 when either side is Null. Arrays raise Type mismatch even against Null.
// Empty takes the other side's kind: empty text against text, Integer 0 otherwise.
int compareValues(const Variant& aIn, const Variant& bIn, bool aLiteral, bool bLiteral, bool textCompare) {
  Variant a = aIn.deref(), b = bIn.deref();
  if (a.isObject()) a = scalarValue(a);
  if (b.isObject()) b = scalarValue(b);
  if (a.isArray() || b.isArray()) raise(kTypeMismatch);  // also against Null
  if (a.isNull() || b.isNull()) return 2;
  if (a.isEmpty() && b.isEmpty()) return 0;
  if (a.isEmpty()) a = b.isString() ? Variant(std::u16string()) : Variant(std::int16_t(0));
  if (b.isEmpty()) b = a.isString() ? Variant(std::u16string()) : Variant(std::int16_t(0));
  bool as = a.isString(), bs = b.isString();
  if (as && bs) return compareText(a.str(), b.str(), textCompare);
  if (!as && !bs) {
    if (a.vt() == VT_I4 && b.vt() == VT_I4) return a.i4() < b.i4() ? -1 : a.i4() > b.i4();
    // A Single against a Double compares at the Single's precision:
    // CSng(0.1) = 0.1.
    if ((a.vt() == VT_R4 && b.vt() == VT_R8) || (a.vt() == VT_R8 && b.vt() == VT_R4))
      return compareNumbers(static_cast<float>(toNumber(a)), static_cast<float>(toNumber(b)));
    return compareNumbers(toNumber(a), toNumber(b));
  }
  // A string against a number.
  const Variant& str = as ? a : b;
  const Variant& num = as ? b : a;
  // With the string on the left, sign 1 says the string is greater. Example with a literal 9: "10"
  // parses to 10, which is above 9, so "10" > 9 gives 1.
  int sign = as ? 1 : -1;  // result as "string op number", flipped when the string is on the right
  bool numLiteral = as ? bLiteral : aLiteral;
  bool strLiteral = as ? aLiteral : bLiteral;
  // A Boolean compares with a literal text as its own text ("True" = True);
  // it orders before any other text.
  if (num.vt() == VT_BOOL) return strLiteral ? sign * compareText(str.str(), toText(num), textCompare) : sign;
  // A numeric literal (also a negated one) gives the text its type; a
  // text that is no number orders after it.
  if (numLiteral) {
    auto n = parseNumber(str.str());
    if (!n) return sign;
    return sign * compareNumbers(*n, toNumber(num));
  }
  if (strLiteral) return sign * compareText(str.str(), toText(num), textCompare);
  // When neither side is a literal, any number orders before any text.
  return sign;  // every number is less than every string
}

// Two plain numbers skip compareValues. A result of 2 from compareValues means a Null operand and
// gives Null.
Variant compare(Op op, const Variant& aIn, const Variant& bIn, bool aLiteral, bool bLiteral) {
  const Variant& a = aIn.deref();
  const Variant& b = bIn.deref();
  int c;
  double x, y;
  if (plainNumber(a, x) && plainNumber(b, y)) c = compareNumbers(x, y);
  else c = compareValues(a, b, aLiteral, bLiteral);
  if (c == 2) return Variant::null();
  switch (op) {
    case Op::Eq: return Variant(c == 0);
    case Op::Ne: return Variant(c != 0);
    case Op::Lt: return Variant(c < 0);
    case Op::Gt: return Variant(c > 0);
    case Op::Le: return Variant(c <= 0);
    case Op::Ge: return Variant(c >= 0);
    default: raise(kTypeMismatch);
  }
}

}  // namespace clavo::vbscript
