#pragma once
// Numbers evaluated without the general machinery: Integer, Long and Double
// operands of arithmetic and comparisons, read from literals and variables.
// None of these can fail or run code, so they need no error position, no
// memory accounting and no temporaries beyond plain numbers; anything else
// (other types, overflow, division by zero) is left to the general rules,
// which give the same result where both apply.
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "CallStack.h"
#include "GlobalScope.h"
#include "Values.h"

namespace clavo::vbscript {

// Releases what a variable holds when it is more than plain bits (text,
// object, array), leaving it to be overwritten; numbers need nothing.
[[gnu::always_inline]] inline void releaseHeld(Variant& target) {
  static_assert(com::VT_EMPTY < com::VT_BSTR && com::VT_I4 < com::VT_BSTR && com::VT_R8 < com::VT_BSTR &&
                com::VT_DATE < com::VT_BSTR);
  if (target.vt() >= com::VT_BSTR) [[unlikely]] target.clear();
}

// A plain number (or the Boolean of a comparison) while it is computed.
// Only the field its type names is ever read. An operand of quickNumberOp
// that is filled in the same function starts as zeros all the same
// (`QuickNumber a{}`): quickNumberOp picks a field by type (`vt == VT_R8 ?
// d : i`) in code that may load both, and the compiler would take the other
// field for read before it was set. Such operands live in registers, where
// the zeros cost next to nothing; one that a call fills is left alone.
struct QuickNumber {
  com::VARTYPE vt;  // VT_I2, VT_I4, VT_R8 or VT_BOOL
  std::int32_t i;   // VT_I2, VT_I4; VT_BOOL: 0 or 1
  double d;         // VT_R8
  Variant value() const {
    switch (vt) {
      case com::VT_I2: return Variant(static_cast<std::int16_t>(i));
      case com::VT_I4: return Variant(i);
      case com::VT_R8: return Variant(d);
      default: return Variant(i != 0);
    }
  }
  // Into a variable, replacing (and releasing) what it held.
  [[gnu::always_inline]] void storeIn(Variant& target) const {
    releaseHeld(target);
    switch (vt) {
      case com::VT_I2: new (&target) Variant(static_cast<std::int16_t>(i)); break;
      case com::VT_I4: new (&target) Variant(i); break;
      case com::VT_R8: new (&target) Variant(d); break;
      default: new (&target) Variant(i != 0); break;
    }
  }
};

// `target = std::move(value)` without the out-of-line assignment.
[[gnu::always_inline]] inline void moveValue(Variant& target, Variant& value) {
  if (&target == &value) return;
  releaseHeld(target);
  new (&target) Variant(std::move(value));
}

// The Boolean of comparison `op` on two numbers; false for other
// operators. Unordered values compare equal, as under the general rules.
template <class T>
[[gnu::always_inline]] inline bool order(Op op, T x, T y, QuickNumber& r) {
  bool less = x < y, greater = y < x;
  bool holds;
  switch (op) {
    case Op::Eq: holds = !less && !greater; break;
    case Op::Ne: holds = less || greater; break;
    case Op::Lt: holds = less; break;
    case Op::Gt: holds = greater; break;
    case Op::Le: holds = !greater; break;
    case Op::Ge: holds = !less; break;
    default: return false;
  }
  r.vt = com::VT_BOOL;
  r.i = holds;
  return true;
}

// Integer op Integer stays Integer while it fits, then Long, then Double;
// Double with any of the three is Double. False when the general rules must
// decide (other types, a result out of range, division by zero).
[[gnu::always_inline]] inline bool quickNumberOp(Op op, const QuickNumber& a, const QuickNumber& b, QuickNumber& r) {
  com::VARTYPE ta = a.vt, tb = b.vt;
  if ((ta == com::VT_I2 || ta == com::VT_I4) && (tb == com::VT_I2 || tb == com::VT_I4)) {
    std::int64_t i = a.i, j = b.i;
    std::int64_t n;
    switch (op) {
      case Op::Add: n = i + j; break;
      case Op::Sub: n = i - j; break;
      case Op::Mul: n = i * j; break;
      // Divisions in 32 bits, which is quicker; the one quotient that does
      // not fit, -2^31 \ -1, is worked out apart.
      case Op::Mod:
        if (j == 0) return false;
        n = j == -1 ? 0 : a.i % b.i;
        break;
      case Op::IntDiv:
        if (j == 0) return false;
        n = j == -1 ? -i : a.i / b.i;
        break;
      case Op::Div:
        if (j == 0) return false;
        r.vt = com::VT_R8;
        r.d = static_cast<double>(i) / static_cast<double>(j);
        return true;
      default: return order(op, i, j, r);
    }
    // Mod and \ never pass Long: their only overflow, -2^31 \ -1, is an error.
    if (ta == com::VT_I2 && tb == com::VT_I2 && n >= -32768 && n <= 32767) {
      r.vt = com::VT_I2;
      r.i = static_cast<std::int32_t>(n);
    } else if (n >= INT32_MIN && n <= INT32_MAX) {
      r.vt = com::VT_I4;
      r.i = static_cast<std::int32_t>(n);
    } else if (op == Op::Mod || op == Op::IntDiv) {
      return false;
    } else {
      r.vt = com::VT_R8;
      r.d = static_cast<double>(n);
    }
    return true;
  }
  if (ta == com::VT_BOOL || tb == com::VT_BOOL) return false;
  double x = ta == com::VT_R8 ? a.d : a.i;
  double y = tb == com::VT_R8 ? b.d : b.i;
  double d;
  switch (op) {
    case Op::Add: d = x + y; break;
    case Op::Sub: d = x - y; break;
    case Op::Mul: d = x * y; break;
    case Op::Div:
      if (y == 0) return false;
      d = x / y;
      break;
    default:
      return order(op, x, y, r);
  }
  if (!std::isfinite(d)) return false;  // Overflow: the general rules raise it
  r.vt = com::VT_R8;
  r.d = d;
  return true;
}

// An Integer, Long or Double value.
[[gnu::always_inline]] inline bool quickValue(const Variant& v, QuickNumber& out) {
  com::VARTYPE vt = v.vt();
  if (vt == com::VT_I4) {
    out.i = v.i4();
  } else if (vt == com::VT_I2) {
    out.i = v.i2();
  } else if (vt == com::VT_R8) {
    out.d = v.r8();
  } else {
    return false;
  }
  out.vt = vt;
  return true;
}

// The value a variable holds, following the ByRef link of an argument
// inline (longer chains the general way).
[[gnu::always_inline]] inline const Variant& followRef(const Variant& v) {
  constexpr com::VARTYPE kRef = com::VT_BYREF | com::VT_VARIANT;
  if (v.vt() != kRef || !v.ref()) return v;
  const Variant& target = *v.ref();
  return target.vt() == kRef ? target.deref() : target;
}

// The quick functions that are not inlined (QuickEval.cpp).
bool quickFirst(Frame& frame, Expr& e, QuickNumber& out);
bool quickOther(Frame& frame, Expr& e, QuickNumber& out);
// A quick operator whose operand turned out to call a procedure or a
// built-in (names keep what they resolved to) never gets a plain number
// without the general path: stop trying.
void settleQuick(Expr& e);

// Whether peekValue finds the value of `e`: a literal or a resolved
// variable. Reading it runs no code.
inline bool peekable(const Expr& e) {
  if (e.kind == ExprKind::Literal) return true;
  if (e.kind != ExprKind::Name) return false;
  const NameExpr& n = e.as<NameExpr>();
  return n.cached == NameKind::Local || (n.cached == NameKind::Global && !n.global->proc);
}

// The value of a literal or of a resolved variable of `frame` where it
// lies, without a copy; null for what must be evaluated.
[[gnu::always_inline]] inline const Variant* peekValue(Frame& frame, Expr& e) {
  if (e.kind == ExprKind::Literal) return &e.as<LiteralExpr>().value;
  if (e.kind != ExprKind::Name) return nullptr;
  NameExpr& n = e.as<NameExpr>();
  if (n.cached == NameKind::Local) return &frame.local(n.slot).deref();
  if (n.cached == NameKind::Global && !n.global->proc) return &n.global->value.deref();
  return nullptr;
}

// The element a(i) of a one-dimensional array variable, i a literal or a
// variable holding an Integer or Long; null for anything else (the general
// path then decides, also on an index out of range).
[[gnu::always_inline]] inline Variant* quickElement(Frame& frame, Expr& e) {
  CallExpr& c = e.as<CallExpr>();
  if (c.args.size() != 1 || !c.args[0] || c.callee->kind != ExprKind::Name) return nullptr;
  const Variant* array = peekValue(frame, *c.callee);
  const Variant* index = array && array->isArray() ? peekValue(frame, *c.args[0]) : nullptr;
  if (!index) return nullptr;
  std::int32_t i;
  if (index->vt() == com::VT_I4) i = index->i4();
  else if (index->vt() == com::VT_I2) i = index->i2();
  else return nullptr;
  com::SafeArray& a = const_cast<Variant*>(array)->array();
  if (a.dimensions() != 1) return nullptr;
  const com::ArrayBound& b = a.bounds()[0];
  std::int64_t k = std::int64_t(i) - b.lowerBound;
  if (k < 0 || k >= std::int64_t(b.elements)) return nullptr;
  return &a.elements()[static_cast<std::size_t>(k)];
}

// A literal, a resolved variable or an array element as above that holds
// an Integer, Long or Double.
[[gnu::always_inline]] inline bool quickOperand(Frame& frame, Expr& e, QuickNumber& out) {
  const Variant* v;
  if (e.kind == ExprKind::Name && e.as<NameExpr>().cached == NameKind::Local)
    v = &followRef(frame.local(e.as<NameExpr>().slot));
  else if (e.kind == ExprKind::Literal) v = &e.as<LiteralExpr>().value;
  else v = e.kind == ExprKind::Call ? quickElement(frame, e) : peekValue(frame, e);
  return v && quickValue(*v, out);
}

// The number `e` stands for: an operand as above, or a quick operator (see
// Expr::quick) on such operands nested up to `Depth` levels. False when
// the general path must decide; failing costs at most the few operations
// tried.
template <int Depth>
[[gnu::always_inline]] inline bool quickNumber(Frame& frame, Expr& e, QuickNumber& out) {
  if (e.kind != ExprKind::Binary) return quickOperand(frame, e, out);
  if constexpr (Depth == 0) {
    return false;
  } else {
    BinaryExpr& op = e.as<BinaryExpr>();
    QuickNumber a{}, b{};
    if (op.a->quick ? !quickNumber<Depth - 1>(frame, *op.a, a) : !quickOperand(frame, *op.a, a)) return false;
    if (op.b->quick ? !quickNumber<Depth - 1>(frame, *op.b, b) : !quickOperand(frame, *op.b, b)) return false;
    return quickNumberOp(op.op, a, b, out);
  }
}

// A quick operator (Expr::quick) through its plan, chosen on first use.
[[gnu::always_inline]] inline bool quickBinary(Frame& frame, Expr& e, QuickNumber& out) {
  if (QuickFn plan = e.as<BinaryExpr>().quickFn) [[likely]] return plan(frame, e, out);
  return quickFirst(frame, e, out);
}

// Where the operand of a quick operator lies, as far as known for good:
// a local variable (a name that resolved to a slot keeps it), a number
// literal, another quick operator, or anything else (tried the general
// quick way each time).
enum class QuickSource : std::uint8_t { Local, Literal, Operator, Other };

// Plans: a quick operator evaluated by code made for its operator and the
// sources of its operands, so that neither is decided again at each turn.
struct QuickPlan {
  template <QuickSource S>
  [[gnu::always_inline]] static bool operand(Frame& frame, Expr& e, QuickNumber& out) {
    if constexpr (S == QuickSource::Local) return quickValue(followRef(frame.local(e.as<NameExpr>().slot)), out);
    else if constexpr (S == QuickSource::Literal) return quickValue(e.as<LiteralExpr>().value, out);
    else if constexpr (S == QuickSource::Operator) return quickBinary(frame, e, out);
    else return quickOther(frame, e, out);
  }
  // Zeros for an operand read here (see QuickNumber).
  template <QuickSource S>
  [[gnu::always_inline]] static void clearIfReadHere(QuickNumber& n) {
    if constexpr (S == QuickSource::Local || S == QuickSource::Literal) n = {};
  }
  template <Op op, QuickSource A, QuickSource B>
  static bool run(Frame& frame, Expr& e, QuickNumber& out) {
    BinaryExpr& operands = e.as<BinaryExpr>();
    QuickNumber a, b;
    clearIfReadHere<A>(a);
    clearIfReadHere<B>(b);
    return operand<A>(frame, *operands.a, a) && operand<B>(frame, *operands.b, b) && quickNumberOp(op, a, b, out);
  }
  static constexpr int kSources = 4;
  template <Op op, std::size_t... I>
  static constexpr std::array<QuickFn, sizeof...(I)> table(std::index_sequence<I...>) {
    return {{&run<op, QuickSource(I / kSources), QuickSource(I % kSources)>...}};
  }
  template <Op op>
  static QuickFn of(QuickSource a, QuickSource b) {
    static constexpr auto plans = table<op>(std::make_index_sequence<kSources * kSources>());
    return plans[static_cast<int>(a) * kSources + static_cast<int>(b)];
  }
  // The source of an operand; false while a name in it is not resolved yet.
  static bool sourceOf(const Expr& e, QuickSource& out) {
    switch (e.kind) {
      case ExprKind::Literal: out = QuickSource::Literal; return true;
      case ExprKind::Name: {
        NameKind cached = e.as<NameExpr>().cached;
        if (cached == NameKind::Unresolved) return false;
        out = cached == NameKind::Local ? QuickSource::Local : QuickSource::Other;
        return true;
      }
      case ExprKind::Binary:
        out = e.quick ? QuickSource::Operator : QuickSource::Other;
        return true;
      default: out = QuickSource::Other; return true;
    }
  }
  // The plan of a quick operator; null while its operands are not resolved.
  static QuickFn pick(const Expr& e) {
    const BinaryExpr& operands = e.as<BinaryExpr>();
    QuickSource a, b;
    if (!sourceOf(*operands.a, a) || !sourceOf(*operands.b, b)) return nullptr;
    switch (operands.op) {
#define CLAVO_VBS_QUICK_PLAN(name) case Op::name: return of<Op::name>(a, b);
      CLAVO_VBS_QUICK_OPS(CLAVO_VBS_QUICK_PLAN)
#undef CLAVO_VBS_QUICK_PLAN
      default: return nullptr;
    }
  }
};

// A comparison of numbers as a condition: whether it holds. False when
// the general path must decide.
[[gnu::always_inline]] inline bool quickCondition(Frame& frame, Expr& e, bool& holds) {
  QuickNumber n;
  if (!e.quick || !quickBinary(frame, e, n) || n.vt != com::VT_BOOL) return false;
  holds = n.i != 0;
  return true;
}

// The script procedure a call node is known to call from an earlier call.
[[gnu::always_inline]] inline Procedure* knownProcedure(Expr& call) {
  Expr& callee = *call.as<CallExpr>().callee;
  if (callee.kind != ExprKind::Name) return nullptr;
  const NameExpr& n = callee.as<NameExpr>();
  return n.cached == NameKind::Global ? n.global->proc : nullptr;
}

}  // namespace clavo::vbscript
