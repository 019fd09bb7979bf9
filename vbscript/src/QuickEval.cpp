#include "QuickEval.h"

namespace clavo::vbscript {

void settleQuick(Expr& e) {
  auto runsCode = [](const Expr& x) {
    if (x.kind == ExprKind::Binary) return !x.quick;
    if (x.kind != ExprKind::Call) return false;
    const Expr& callee = *x.as<CallExpr>().callee;
    if (callee.kind != ExprKind::Name) return false;
    const NameExpr& n = callee.as<NameExpr>();
    return n.cached == NameKind::Builtin || (n.cached == NameKind::Global && n.global->proc);
  };
  const BinaryExpr& b = e.as<BinaryExpr>();
  if (runsCode(*b.a) || runsCode(*b.b)) e.quick = false;
}

// A quick operator's first run: its plan once its operands' names are
// resolved (the general path resolves them), until then the general quick
// way.
bool quickFirst(Frame& frame, Expr& e, QuickNumber& out) {
  if (QuickFn plan = QuickPlan::pick(e)) {
    e.as<BinaryExpr>().quickFn = plan;
    return plan(frame, e, out);
  }
  return quickNumber<2>(frame, e, out);
}

// An operand of a plan that is neither a local variable, a number literal
// nor a quick operator: tried the general quick way. One copy out of line
// serves every plan (inlined, it made each of them several times larger,
// for the rarest operands).
bool quickOther(Frame& frame, Expr& e, QuickNumber& out) {
  return e.kind == ExprKind::Binary ? e.quick && quickNumber<2>(frame, e, out) : quickOperand(frame, e, out);
}

}  // namespace clavo::vbscript
