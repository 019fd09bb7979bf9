// Math functions.
#include <cmath>

#include "Builtins.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// An infinite or NaN result becomes the overflow error; for example, Exp of 1000 is infinite.
Variant checked(double r) {
  if (!std::isfinite(r)) raise(kOverflow);
  return Variant(r);
}

// Null passes through. Empty gives Integer 0 and a Boolean gives Integer 0 or 1. A negative
// Integer or Long is negated through unaryOp, the same negation the script uses. A Byte is
// returned as it is, and a Currency has its scaled value negated. Any other type becomes a Double.
Variant Abs(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  Variant v = scalarValue(a[0]);
  switch (v.vt()) {
    case VT_EMPTY: return Variant(std::int16_t(0));
    case VT_I2: return v.i2() < 0 ? unaryOp(Op::Neg, v) : v;
    case VT_I4: return v.i4() < 0 ? unaryOp(Op::Neg, v) : v;
    case VT_BOOL: return Variant(static_cast<std::int16_t>(v.boolVal() ? 1 : 0));
    case VT_UI1: return v;
    case VT_R4: return Variant(std::fabs(v.r4()));
    case VT_CY: return Variant(Currency{v.cy().scaled < 0 ? -v.cy().scaled : v.cy().scaled});
    default: return Variant(std::fabs(toNumber(v)));
  }
}
Variant Sgn(BuiltinContext&, BuiltinArgs a) {
  double d = toNumber(a[0]);
  // The sign is an Integer: -1, 0 or 1.
  return Variant(static_cast<std::int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}
Variant Sqr(BuiltinContext&, BuiltinArgs a) {
  double d = toNumber(a[0]);
  // Sqr and Log refuse arguments outside their domain with an invalid call instead of going
  // through checked.
  if (d < 0) raise(kInvalidCall);
  return Variant(std::sqrt(d));
}
Variant Sin(BuiltinContext&, BuiltinArgs a) { return checked(std::sin(toNumber(a[0]))); }
Variant Cos(BuiltinContext&, BuiltinArgs a) { return checked(std::cos(toNumber(a[0]))); }
Variant Tan(BuiltinContext&, BuiltinArgs a) { return checked(std::tan(toNumber(a[0]))); }
Variant Atn(BuiltinContext&, BuiltinArgs a) { return checked(std::atan(toNumber(a[0]))); }
Variant Exp(BuiltinContext&, BuiltinArgs a) { return checked(std::exp(toNumber(a[0]))); }
Variant Log(BuiltinContext&, BuiltinArgs a) {
  double d = toNumber(a[0]);
  if (d <= 0) raise(kInvalidCall);
  return Variant(std::log(d));
}
Variant Rnd(BuiltinContext& in, BuiltinArgs a) {
  // With no argument, 1 is passed to in.random. The generator keeps its state across calls, and
  // the result is narrowed to Single.
  double arg = a.has(0) ? toNumber(a[0]) : 1.0;
  return Variant(static_cast<float>(in.random.next(arg)));
}

}  // namespace

// Each entry gives the minimum and maximum argument counts and the function; only rnd may be
// called with no argument.
void addMathBuiltins(BuiltinTable& t) {
  t[u"abs"] = {1, 1, Abs};
  t[u"sgn"] = {1, 1, Sgn};
  t[u"sqr"] = {1, 1, Sqr};
  t[u"sin"] = {1, 1, Sin};
  t[u"cos"] = {1, 1, Cos};
  t[u"tan"] = {1, 1, Tan};
  t[u"atn"] = {1, 1, Atn};
  t[u"exp"] = {1, 1, Exp};
  t[u"log"] = {1, 1, Log};
  t[u"rnd"] = {0, 1, Rnd};
}

}  // namespace clavo::vbscript
