// Expressions: precedence levels, unary operators, postfix chains of
// members and calls, and primaries.
#include "ParserImpl.h"

namespace clavo::vbscript::detail {

// Nest counts depth, so deeply nested operands fail with kOutOfStack rather than overflowing the
// recursion. Level 0 (Imp) is the loosest.
ExprPtr Parser::expression() {
  Nest nest(*this);
  return binary(0);
}

// Each level checks only its own operators. Levels 5 (Not) and 12 (signs, ^) have no binary
// operator here and reach the default. Words go through keyword, so a bracketed [and] never
// matches.
bool Parser::binaryOpAt(int level, Op& op) const {
  const Token& t = cur();
  auto word = [&](std::u16string_view w) { return keyword(t) == w; };
  switch (level) {
    case 0: op = Op::Imp; return word(u"imp");
    case 1: op = Op::Eqv; return word(u"eqv");
    case 2: op = Op::Xor; return word(u"xor");
    case 3: op = Op::Or; return word(u"or");
    case 4: op = Op::And; return word(u"and");
    case 6:
      switch (t.kind) {
        case Tok::Eq: op = Op::Eq; return true;
        case Tok::Ne: op = Op::Ne; return true;
        case Tok::Lt: op = Op::Lt; return true;
        case Tok::Gt: op = Op::Gt; return true;
        case Tok::Le: op = Op::Le; return true;
        case Tok::Ge: op = Op::Ge; return true;
        // At level 6 op is set to Is even when the word is not "is"; the caller ignores op
        // whenever this returns false.
        default: op = Op::Is; return word(u"is");
      }
    case 7: op = Op::Concat; return t.kind == Tok::Amp;
    case 8:
      if (t.kind == Tok::Plus) { op = Op::Add; return true; }
      op = Op::Sub;
      return t.kind == Tok::Minus;
    case 9: op = Op::Mod; return word(u"mod");
    case 10: op = Op::IntDiv; return t.kind == Tok::Backslash;
    case 11:
      if (t.kind == Tok::Star) { op = Op::Mul; return true; }
      op = Op::Div;
      return t.kind == Tok::Slash;
    default: return false;
  }
}

ExprPtr Parser::binary(int level) {
  // The operand of Not is parsed at the Not level, so "Not a = b" is Not (a = b), and "Not Not a"
  // nests. When pending_ holds an expression, Not cannot be a prefix.
  if (level == kNotLevel) {
    if (isWord(u"not") && !pending_) {
      const Token& t = next();
      Nest nest(*this);
      return unary(Op::Not, t, binary(kNotLevel));
    }
    return binary(level + 1);
  }
  if (level == kNegLevel) return power();
  ExprPtr left = binary(level + 1);
  Op op;
  // The loop makes each level left-associative: a - b - c becomes (a - b) - c.
  while (binaryOpAt(level, op)) {
    const Token& t = next();
    // Not may follow a comparison operator: "a <> Not b".
    ExprPtr right = level == kComparisonLevel && isWord(u"not") ? binary(kNotLevel) : binary(level + 1);
    left = grown(Expr::make(t.line, t.column, BinaryExpr{op, nullptr, std::move(left), std::move(right)}));
  }
  return left;
}

namespace {
bool quickOperator(Op op) {
  switch (op) {
#define CLAVO_VBS_QUICK_CASE(name) case Op::name:
    CLAVO_VBS_QUICK_OPS(CLAVO_VBS_QUICK_CASE)
#undef CLAVO_VBS_QUICK_CASE
      return true;
    default:
      return false;
  }
}
// A number literal, a name, or a(i) with i a literal or a name (an array
// element when a turns out to be an array variable).
bool quickLeaf(const Expr& e) {
  // A name may be a variable or something else; it is still accepted as a leaf at parse time.
  if (e.kind == ExprKind::Name) return true;
  if (e.kind == ExprKind::Call) {
    const CallExpr& c = e.as<CallExpr>();
    return c.callee->kind == ExprKind::Name && c.args.size() == 1 && c.args[0] &&
           (c.args[0]->kind == ExprKind::Name || c.args[0]->kind == ExprKind::Literal);
  }
  if (e.kind != ExprKind::Literal) return false;
  com::VARTYPE t = e.as<LiteralExpr>().value.vt();
  // Only number literals typed I2, I4 or R8 qualify; strings, dates, booleans and Empty do not.
  return t == com::VT_I2 || t == com::VT_I4 || t == com::VT_R8;
}

// Parentheses around an operand of arithmetic or a comparison only group
// it: (i Mod 40) + 1 is computed as the plain operation on i Mod 40. Kept
// around literals and signs, which give a comparison their type.
void ungroup(ExprPtr& operand) {
  // Nested parentheses are all stripped: ((i Mod 40)) goes too. The inner node is moved out first,
  // because assigning operand destroys the ParenExpr that owns it.
  while (operand->kind == ExprKind::Paren) {
    ExprPtr& inner = operand->as<ParenExpr>().inner;
    if (inner->kind != ExprKind::Binary && inner->kind != ExprKind::Name && inner->kind != ExprKind::Call) break;
    ExprPtr keep = std::move(inner);
    operand = std::move(keep);
  }
}

// The subexpressions of a node.
template <class F>
void forEachChild(const Expr& e, F&& f) {
  switch (e.kind) {
    case ExprKind::Member: f(e.as<MemberExpr>().object); break;
    case ExprKind::Call:
      f(e.as<CallExpr>().callee);
      for (const auto& arg : e.as<CallExpr>().args) f(arg);
      break;
    case ExprKind::Unary: f(e.as<UnaryExpr>().operand); break;
    case ExprKind::Binary:
      f(e.as<BinaryExpr>().a);
      f(e.as<BinaryExpr>().b);
      break;
    case ExprKind::Paren: f(e.as<ParenExpr>().inner); break;
    default: break;
  }
}
}  // namespace

ExprPtr Parser::grown(ExprPtr e) {
  BinaryExpr* quickOp = nullptr;
  if (e->kind == ExprKind::Binary && quickOperator(e->as<BinaryExpr>().op)) quickOp = &e->as<BinaryExpr>();
  if (quickOp) {
    ungroup(quickOp->a);
    ungroup(quickOp->b);
  }
  // The height is one more than the tallest child, after ungrouping. For a + b * c, the leaves are
  // 1, b * c is 2, and the sum is 3.
  int h = 0;
  forEachChild(*e, [&h](const ExprPtr& child) {
    if (child) h = std::max(h, child->height);
  });
  e->height = h + 1;
  if (e->height > kMaxExpressionHeight) raiseCompile(kOutOfStack, e->line, e->column);
  // Only trees up to height 3 become quick. (i Mod 40) + 1 ungroups to a quick Mod of height 2 and
  // a literal, so the sum is quick.
  if (quickOp && e->height <= 3)
    e->quick = (quickOp->a->quick || quickLeaf(*quickOp->a)) && (quickOp->b->quick || quickLeaf(*quickOp->b));
  return e;
}

ExprPtr Parser::unary(Op op, const Token& t, ExprPtr operand) {
  return grown(Expr::make(t.line, t.column, UnaryExpr{op, std::move(operand)}));
}

// A sign binds to the number it stands before, also ahead of ^: -3 ^ 2
// is (-3) ^ 2.
ExprPtr Parser::power() {
  // ^ is left-associative: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. Both sides take signs, so 2 ^ -1 parses.
  ExprPtr left = powerOperand();
  while (at(Tok::Caret)) {
    const Token& t = next();
    ExprPtr right = powerOperand();
    left = grown(Expr::make(t.line, t.column, BinaryExpr{Op::Pow, nullptr, std::move(left), std::move(right)}));
  }
  return left;
}

ExprPtr Parser::powerOperand() {
  // Signs nest by recursion: --3 becomes Neg(Neg 3).
  if ((at(Tok::Minus) || at(Tok::Plus)) && !pending_) {
    const Token& t = next();
    Nest nest(*this);
    return unary(t.kind == Tok::Minus ? Op::Neg : Op::Pos, t, powerOperand());
  }
  return postfix();
}

ExprPtr Parser::postfix() {
  // An expression already parsed into pending_ is continued instead of reading a new primary, and
  // is used only once.
  ExprPtr e = pending_ ? std::move(pending_) : primary();
  for (;;) {
    // A dot starts a member only when no space precedes it; otherwise the chain ends here. A
    // literal takes no members and no call.
    if (at(Tok::Dot) && !cur().spaceBefore && e->kind != ExprKind::Literal) {
      next();
      if (!at(Tok::Name)) fail(kExpectedIdentifier);
      const Token& n = next();
      e = grown(Expr::make(n.line, n.column, MemberExpr{std::move(e), n.text, n.lower}));
    } else if (at(Tok::LParen) && e->kind != ExprKind::Literal) {
      next();
      CallExpr c;
      while (!at(Tok::RParen)) {
        // A missing argument is stored as nullptr: f(, b) gives [null, b], f(a,) gives [a, null],
        // f(,) gives [null, null], and f() gives none.
        if (at(Tok::Comma)) c.args.push_back(nullptr);
        else c.args.push_back(expression());
        if (!at(Tok::Comma)) break;
        next();
        if (at(Tok::RParen)) c.args.push_back(nullptr);
      }
      expect(Tok::RParen, kExpectedRParen);
      // The call node takes the callee's position, not that of the parenthesis.
      std::int32_t line = e->line, column = e->column;
      c.callee = std::move(e);
      e = grown(Expr::make(line, column, std::move(c)));
    } else {
      return e;
    }
  }
}

ExprPtr Parser::primary() {
  const Token& t = cur();
  const std::int32_t line = t.line, column = t.column;
  auto literal = [&](com::Variant v) { return Expr::make(line, column, LiteralExpr{std::move(v)}); };
  switch (t.kind) {
    case Tok::Number:
    case Tok::String:
    case Tok::Date:
      return literal(next().value);
    case Tok::LParen: {
      next();
      Nest nest(*this);
      ExprPtr inner = expression();
      expect(Tok::RParen, kExpectedRParen);
      return grown(Expr::make(line, column, ParenExpr{std::move(inner)}));
    }
    case Tok::Dot: {
      next();
      if (!at(Tok::Name)) fail(kExpectedIdentifier);
      const Token& n = next();
      return Expr::make(line, column, MemberExpr{nullptr, n.text, n.lower});  // member of the With object
    }
    case Tok::Name: {
      const std::u16string_view w = keyword(t);
      // keyword is empty for bracketed names, so [true] stays a variable name.
      if (w == u"true") { next(); return literal(com::Variant(true)); }
      if (w == u"false") { next(); return literal(com::Variant(false)); }
      if (w == u"empty") { next(); return literal(com::Variant()); }
      if (w == u"null") { next(); return literal(com::Variant::null()); }
      if (w == u"nothing") { next(); return literal(com::Variant(static_cast<com::IDispatch*>(nullptr))); }
      if (w == u"new") {
        next();
        NewExpr n;
        n.name = std::u16string(identifier(&n.lower));
        return Expr::make(line, column, std::move(n));
      }
      if (w == u"me") {
        next();
        return Expr::make(line, column, MeExpr{});
      }
      // Any other reserved word cannot start an expression.
      if (isReserved(w)) fail(kExpectedExpression);
      NameExpr n;
      n.name = t.text;
      n.lower = t.lower;
      next();
      return Expr::make(line, column, std::move(n));
    }
    default:
      // fail never returns, so no value is needed after it.
      fail(kExpectedExpression);
  }
}

}  // namespace clavo::vbscript::detail
