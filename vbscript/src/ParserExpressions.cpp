// Expressions: precedence levels, unary operators, postfix chains of
// members and calls, and primaries.
#include "ParserImpl.h"

namespace clavo::vbscript::detail {

ExprPtr Parser::expression() {
  Nest nest(*this);
  return binary(0);
}

bool Parser::binaryOpAt(int level, Op& op) const {
  const Token& t = cur();
  auto word = [&](std::u16string_view w) { return t.kind == Tok::Name && t.lower == w; };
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
  if (level == kNotLevel) {
    if (isWord(u"not") && !pending_) {
      const Token& t = next();
      Nest nest(*this);
      return unary(Op::Not, t, binary(kNotLevel));
    }
    return binary(level + 1);
  }
  if (level == kNegLevel) {
    if ((at(Tok::Minus) || at(Tok::Plus)) && !pending_) {
      const Token& t = next();
      Nest nest(*this);
      return unary(t.kind == Tok::Minus ? Op::Neg : Op::Pos, t, binary(kNegLevel));
    }
    return power();
  }
  ExprPtr left = binary(level + 1);
  Op op;
  while (binaryOpAt(level, op)) {
    const Token& t = next();
    ExprPtr right = binary(level + 1);
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->op = op;
    e->line = t.line;
    e->column = t.column;
    e->a = std::move(left);
    e->b = std::move(right);
    left = grown(std::move(e));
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
  if (e.kind == ExprKind::Name) return true;
  if (e.kind == ExprKind::Call)
    return e.a->kind == ExprKind::Name && e.args.size() == 1 && e.args[0] &&
           (e.args[0]->kind == ExprKind::Name || e.args[0]->kind == ExprKind::Literal);
  if (e.kind != ExprKind::Literal) return false;
  com::VARTYPE t = e.value.vt();
  return t == com::VT_I2 || t == com::VT_I4 || t == com::VT_R8;
}

// Parentheses around an operand of arithmetic or a comparison only group
// it: (i Mod 40) + 1 is computed as the plain operation on i Mod 40. Kept
// around literals and signs, which give a comparison their type.
void ungroup(ExprPtr& operand) {
  while (operand->kind == ExprKind::Paren &&
         (operand->a->kind == ExprKind::Binary || operand->a->kind == ExprKind::Name ||
          operand->a->kind == ExprKind::Call))
    operand = std::move(operand->a);
}
}  // namespace

ExprPtr Parser::grown(ExprPtr e) {
  if (e->kind == ExprKind::Binary && quickOperator(e->op)) {
    ungroup(e->a);
    ungroup(e->b);
  }
  int h = 0;
  if (e->a) h = std::max(h, e->a->height);
  if (e->b) h = std::max(h, e->b->height);
  for (const auto& arg : e->args)
    if (arg) h = std::max(h, arg->height);
  e->height = h + 1;
  if (e->height > kMaxExpressionHeight) raiseCompile(kOutOfStack, e->line, e->column);
  if (e->kind == ExprKind::Binary && e->height <= 3 && quickOperator(e->op))
    e->quick = (e->a->quick || quickLeaf(*e->a)) && (e->b->quick || quickLeaf(*e->b));
  return e;
}

ExprPtr Parser::unary(Op op, const Token& t, ExprPtr operand) {
  auto e = std::make_unique<Expr>();
  e->kind = ExprKind::Unary;
  e->op = op;
  e->line = t.line;
  e->column = t.column;
  e->a = std::move(operand);
  return grown(std::move(e));
}

ExprPtr Parser::power() {
  ExprPtr left = postfix();
  while (at(Tok::Caret)) {
    const Token& t = next();
    ExprPtr right = powerOperand();
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->op = Op::Pow;
    e->line = t.line;
    e->column = t.column;
    e->a = std::move(left);
    e->b = std::move(right);
    left = grown(std::move(e));
  }
  return left;
}

ExprPtr Parser::powerOperand() {
  if (at(Tok::Minus) || at(Tok::Plus)) {
    const Token& t = next();
    Nest nest(*this);
    return unary(t.kind == Tok::Minus ? Op::Neg : Op::Pos, t, powerOperand());
  }
  return postfix();
}

ExprPtr Parser::postfix() {
  ExprPtr e = pending_ ? std::move(pending_) : primary();
  for (;;) {
    if (at(Tok::Dot) && !cur().spaceBefore && e->kind != ExprKind::Literal) {
      next();
      if (!at(Tok::Name)) fail(kExpectedIdentifier);
      const Token& n = next();
      auto m = std::make_unique<Expr>();
      m->kind = ExprKind::Member;
      m->line = n.line;
      m->column = n.column;
      m->name = n.text;
      m->lower = n.lower;
      m->a = std::move(e);
      e = grown(std::move(m));
    } else if (at(Tok::LParen) && e->kind != ExprKind::Literal) {
      next();
      auto c = std::make_unique<Expr>();
      c->kind = ExprKind::Call;
      c->line = e->line;
      c->column = e->column;
      while (!at(Tok::RParen)) {
        if (at(Tok::Comma)) c->args.push_back(nullptr);
        else c->args.push_back(expression());
        if (!at(Tok::Comma)) break;
        next();
        if (at(Tok::RParen)) c->args.push_back(nullptr);
      }
      expect(Tok::RParen, kExpectedRParen);
      c->a = std::move(e);
      e = grown(std::move(c));
    } else {
      return e;
    }
  }
}

ExprPtr Parser::primary() {
  const Token& t = cur();
  auto e = std::make_unique<Expr>();
  e->line = t.line;
  e->column = t.column;
  switch (t.kind) {
    case Tok::Number:
    case Tok::String:
    case Tok::Date:
      e->kind = ExprKind::Literal;
      e->value = next().value;
      return e;
    case Tok::LParen: {
      next();
      Nest nest(*this);
      e->kind = ExprKind::Paren;
      e->a = expression();
      expect(Tok::RParen, kExpectedRParen);
      return grown(std::move(e));
    }
    case Tok::Dot: {
      next();
      if (!at(Tok::Name)) fail(kExpectedIdentifier);
      const Token& n = next();
      e->kind = ExprKind::Member;
      e->name = n.text;
      e->lower = n.lower;
      return e;  // a == nullptr: member of the With object
    }
    case Tok::Name: {
      const std::u16string& w = t.lower;
      e->kind = ExprKind::Literal;
      if (w == u"true") { next(); e->value = com::Variant(true); return e; }
      if (w == u"false") { next(); e->value = com::Variant(false); return e; }
      if (w == u"empty") { next(); return e; }
      if (w == u"null") { next(); e->value = com::Variant::null(); return e; }
      if (w == u"nothing") { next(); e->value = com::Variant(static_cast<com::IDispatch*>(nullptr)); return e; }
      if (w == u"new") {
        next();
        e->kind = ExprKind::New;
        e->name = std::u16string(identifier(&e->lower));
        return e;
      }
      if (w == u"me") {
        next();
        e->kind = ExprKind::Me;
        return e;
      }
      if (isReserved(w)) fail(kExpectedExpression);
      e->kind = ExprKind::Name;
      e->name = t.text;
      e->lower = w;
      next();
      return e;
    }
    default:
      fail(kExpectedExpression);
  }
}

}  // namespace clavo::vbscript::detail
