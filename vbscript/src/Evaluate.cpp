// Expressions: operators, names and what they call, member expressions,
// and assignment targets.
#include "HostCalls.h"
#include "Interpreter.h"
#include "ProcedureRef.h"
#include "ScriptObject.h"
#include "Values.h"
#include "builtins/Builtins.h"

namespace clavo::vbscript {

using namespace com;

namespace {

bool literalOperand(const Expr& e) {
  if (e.kind == ExprKind::Literal) return true;
  if (e.kind != ExprKind::Unary) return false;
  const UnaryExpr& u = e.as<UnaryExpr>();
  return (u.op == Op::Neg || u.op == Op::Pos) && literalOperand(*u.operand);
}

IUnknown* identity(const Variant& v) {
  IUnknown* unk = v.unknownPtr();
  if (!unk) return nullptr;
  void* out = nullptr;
  if (failed(unk->QueryInterface(IUnknown::iid, &out))) return unk;
  static_cast<IUnknown*>(out)->Release();  // only the address is compared
  return static_cast<IUnknown*>(out);
}

}  // namespace

Evaluator::Evaluator(InterpreterHost& host)
    : budget_([this] {
        // Every value that can be reached: the globals, the running frames'
        // variables and the fields of live objects.
        std::size_t total = 0;
        auto add = [&total](const Variant& v) {
          if (v.isString() || v.isArray()) total += RunBudget::valueBytes(v);
        };
        scope_.forEachValue(add);
        frames_.forEachValue(add);
        objects_.forEachValue(add);
        return total + objects_.ownBytes();
      }),
      host_(host),
      scope_(host),
      objects_(*this, host, frames_),
      err_(makeCom<ErrObject>()) {}

Variant Evaluator::eval(Expr& e) {
  if (e.quick) {
    if (QuickNumber n; quickBinary(frame(), e, n)) return n.value();
    settleQuick(e);
  } else if (e.kind == ExprKind::Literal) {
    const Variant& v = e.as<LiteralExpr>().value;
    if (!v.isString()) return v;  // texts are counted as copies below
  } else if (e.kind == ExprKind::Name) {
    if (QuickNumber n; quickOperand(frame(), e, n)) return n.value();
  } else if (e.kind == ExprKind::Call) {
    if (Procedure* proc = knownProcedure(e)) return callCharged(e, *proc);
    // A built-in known from an earlier call: straight to it.
    if (scope_.boundToBuiltin(*e.as<CallExpr>().callee)) {
      Variant r = callBoundBuiltin(e);
      budget_.chargeValue(r);
      return r;
    }
    if (QuickNumber n; quickOperand(frame(), e, n)) return n.value();
  }
  return evalCharged(e);
}

Variant Evaluator::evalCharged(Expr& e) {
  Variant r = evalNode(e);
  // Every text or array an expression yields is a new copy: count it (past
  // the ceiling the error is the statement's, which keeps the copy).
  if (r.isString() || r.isArray()) [[unlikely]] budget_.charge(RunBudget::valueBytes(r));
  return r;
}

// Inlined into eval: one call per node.
[[gnu::always_inline]] inline Variant Evaluator::evalNode(Expr& e) {
  budget_.checkStack();
  switch (e.kind) {
    case ExprKind::Literal:
      return e.as<LiteralExpr>().value;
    case ExprKind::Name:
      return evalName(e);
    case ExprKind::Paren:
      return eval(*e.as<ParenExpr>().inner);
    case ExprKind::Unary: {
      UnaryExpr& u = e.as<UnaryExpr>();
      return unaryOp(u.op, eval(*u.operand));
    }
    case ExprKind::Binary: {
      BinaryExpr& op = e.as<BinaryExpr>();
      // Literals and resolved variables are read where they lie. The left
      // operand only when the right one runs no code that could change it.
      Variant ta, tb;
      const Variant* pa = peekable(*op.b) ? peekValue(frame(), *op.a) : nullptr;
      if (!pa) {
        ta = evalOperand(*op.a);
        if (op.op == Op::Concat && ta.isString() && ta.ownsText()) {
          // A text made by this expression (a & b & c): appended in place.
          const Variant* pb = peekValue(frame(), *op.b);
          if (!pb) {
            tb = eval(*op.b);
            pb = &tb;
          }
          appendText(ta.mutableStr(), *pb, &budget_);
          return ta;
        }
        pa = &ta;
      }
      const Variant* pb = peekValue(frame(), *op.b);
      if (!pb) {
        tb = evalOperand(*op.b);
        pb = &tb;
      }
      const Variant& a = *pa;
      const Variant& b = *pb;
      if (QuickNumber x{}, y{}, r; quickValue(a, x) && quickValue(b, y) && quickNumberOp(op.op, x, y, r))
        return r.value();
      switch (op.op) {
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge:
          return compare(op.op, a, b, literalOperand(*op.a), literalOperand(*op.b));
        case Op::Is:
          if (!a.deref().isObject()) raise(kObjectRequired, describe(*op.a));
          if (!b.deref().isObject()) raise(kObjectRequired, describe(*op.b));
          return Variant(identity(a.deref()) == identity(b.deref()));
        default:
          return binaryOp(op.op, a, b);
      }
    }
    case ExprKind::Member:
      return evalMember(e);
    case ExprKind::Call:
      // A script procedure known from an earlier call: straight to it.
      if (Procedure* proc = knownProcedure(e)) return callUser(*proc, e.as<CallExpr>().args);
      return evalCall(e, false);
    case ExprKind::New:
      return newObject(e);
    case ExprKind::Me:
      if (!frame().me) raise(kInvalidUseOfMe);
      return Variant(static_cast<IDispatch*>(frame().me));
  }
  return Variant();
}

Variant Evaluator::evalName(Expr& node) {
  NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Local) return frame().local(e.slot).deref();
  if (e.cached == NameKind::Global && !e.global->proc) return e.global->value.deref();
  std::vector<ExprPtr> none;
  return callNamed(node, none, false, false);
}

void Evaluator::evalIndices(std::vector<ExprPtr>& args, ArgValues& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i]) {
      out.push(Variant(ErrorCode{DISP_E_PARAMNOTFOUND}));
    } else {
      Variant v = eval(*args[i]);
      if (v.isByRef()) v = Variant(v.deref());
      out.push(std::move(v));
    }
  }
}

std::vector<Variant> Evaluator::evalArgs(std::vector<ExprPtr>& args) {
  std::vector<Variant> values;
  values.reserve(args.size());
  for (auto& a : args) {
    if (!a) values.emplace_back(ErrorCode{DISP_E_PARAMNOTFOUND});
    else values.push_back(eval(*a).deref());
  }
  return values;
}

Variant Evaluator::callNamed(Expr& node, std::vector<ExprPtr>& args, bool asStatement, bool hasParens) {
  NameExpr& e = node.as<NameExpr>();
  if (scope_.boundToBuiltin(node)) return callBuiltin(*e.builtin, node, args);
  // Inside a function its name is the result variable, except when called
  // with parentheses: then it is a recursive call.
  if (e.cached == NameKind::Global && e.global->proc) return callUser(*e.global->proc, args);
  Procedure* self = frame().proc;
  if (hasParens && self && self->isFunction && e.lower == self->lower) {
    if (GlobalEntry* g = scope_.find(e.lower); g && g->proc == self) {
      // This node always calls: remember the procedure.
      e.cached = NameKind::Global;
      e.global = g;
      return callUser(*self, args);
    }
  }
  if (Variant* slot = variableSlot(node, false)) {
    Variant& v = slot->deref();
    if (args.empty() && !asStatement && !hasParens) return v;
    if (v.isArray()) {
      // a() gives no index for the array's dimensions (9); an array
      // without dimensions yet is no value to call (13).
      if (args.empty()) raise(v.array().dimensions() > 0 ? kSubscriptOutOfRange : kTypeMismatch, e.name);
      ArgValues idx(args.size());
      evalIndices(args, idx);
      return arrayElement(v, idx.data(), idx.size(), node);
    }
    if (v.isObject()) {
      if (ProcedureRef* ref = asProcedureRef(v, interpreter())) {
        ComPtr<IDispatch> keep(static_cast<IDispatch*>(ref));
        return callUser(ref->procedure(), args);
      }
      Variant object = v;
      std::vector<Variant> values = evalArgs(args);
      return memberOf(object, {}, asStatement ? DISPATCH_METHOD : DISPATCH_METHOD | DISPATCH_PROPERTYGET, values,
                      e.name);
    }
    raise(kTypeMismatch, e.name);
  }
  if (e.cached == NameKind::Global && e.global->proc) return callUser(*e.global->proc, args);
  if (ScriptObject* me = frame().me) {
    // Another method of the object, called without Me.
    if (Procedure* m = me->def().findMethod(e.lower, {ProcKind::Sub, ProcKind::Function, ProcKind::PropertyGet}))
      return callUser(*m, args, me);
  }
  if (e.lower == u"err") {
    if (args.empty()) return Variant(ComPtr<IDispatch>(err_.get()));
    std::vector<Variant> values = evalArgs(args);
    return invokeById(err_.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, values, e.name);
  }
  if (const Builtin* b = findBuiltin(e.lower)) {
    // This node always calls the built-in: later calls go straight to it.
    e.cached = NameKind::Builtin;
    e.builtin = b;
    return callBuiltin(*b, node, args);
  }
  if (const Variant* c = findConstant(e.lower)) {
    if (!args.empty()) raise(kTypeMismatch, e.name);
    return *c;
  }
  if (ComPtr<IDispatch> item = host_.namedItem(e.lower)) {
    if (args.empty() && !asStatement) return Variant(item);
    std::vector<Variant> values = evalArgs(args);
    return invokeById(item.get(), DISPID_VALUE,
                      asStatement ? DISPATCH_METHOD : DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, e.name);
  }
  ComPtr<IDispatch> object;
  DISPID id;
  if (host_.findGlobalMember(e.name, object, id)) {
    std::vector<Variant> values = evalArgs(args);
    return invokeById(object.get(), id, asStatement ? DISPATCH_METHOD : DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                      values, e.name);
  }
  // Randomize is a statement: as a value it is a type mismatch, also under
  // Option Explicit.
  if (frame().explicitVars && e.lower != u"randomize") raise(kVariableUndefined, e.name);
  if (!args.empty() || asStatement) raise(kTypeMismatch, e.name);
  // Reading an undeclared variable declares it.
  Variant* slot = variableSlot(node, true);
  return slot ? slot->deref() : Variant();
}

Variant Evaluator::evalMember(Expr& e) {
  MemberExpr& m = e.as<MemberExpr>();
  Variant object = m.object ? evalObjectOf(*m.object) : withObject();
  if (!object.isObject() || !object.unknownPtr()) raise(kObjectRequired);
  std::vector<Variant> none;
  return memberOf(object, m.lower, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, describe(e));
}

Variant Evaluator::evalCall(Expr& e, bool asStatement) {
  CallExpr& call = e.as<CallExpr>();
  Expr& callee = *call.callee;
  if (callee.kind == ExprKind::Name) return callNamed(callee, call.args, asStatement, true);
  // (F)(x), ((F))(x) call F with x, as F(x) does.
  if (callee.kind == ExprKind::Paren) {
    Expr* inner = callee.as<ParenExpr>().inner.get();
    while (inner->kind == ExprKind::Paren) inner = inner->as<ParenExpr>().inner.get();
    if (inner->kind == ExprKind::Name) return callNamed(*inner, call.args, asStatement, true);
  }
  if (callee.kind == ExprKind::Member) {
    MemberExpr& m = callee.as<MemberExpr>();
    Variant object = m.object ? evalObjectOf(*m.object) : withObject();
    if (!object.isObject() || !object.unknownPtr()) raise(kObjectRequired);
    std::vector<Variant> values = evalArgs(call.args);
    if (values.empty() && !asStatement) refuseEmptyIndex(object, m.lower);
    return memberOf(object, m.lower, asStatement ? DISPATCH_METHOD : DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                    values, describe(callee));
  }
  Variant base = eval(callee).deref();
  std::vector<Variant> values = evalArgs(call.args);
  if (base.isArray()) return indexArray(base, values, e);
  if (base.isObject()) {
    makeCallable(base, callee);
    return memberOf(base, {}, DISPATCH_METHOD | DISPATCH_PROPERTYGET, values, describe(callee));
  }
  raise(kTypeMismatch, describe(callee));
}

// The array a target's callee stands for where it lies, to assign an
// element of: an array variable, or an array element of one (x(0)(1) = 9).
// Null for anything else.
Variant* Evaluator::assignableArray(Expr& callee) {
  Variant* place = nullptr;
  if (callee.kind == ExprKind::Name) {
    place = variableSlot(callee, false);
  } else if (callee.kind == ExprKind::Call) {
    CallExpr& inner = callee.as<CallExpr>();
    Variant* array = assignableArray(*inner.callee);
    if (!array) return nullptr;
    ArgValues idx(inner.args.size());
    evalIndices(inner.args, idx);
    place = &arrayElement(*array, idx.data(), idx.size(), *inner.callee);
  }
  if (!place || !place->deref().isArray()) return nullptr;
  return &place->deref();
}

void Evaluator::assign(Expr& target, Variant valueIn, bool isSet) {
  Variant value = std::move(valueIn.deref());
  if (isSet && !value.isObject()) raise(kObjectRequired);
  switch (target.kind) {
    case ExprKind::Name: {
      NameExpr& name = target.as<NameExpr>();
      Variant* slot = variableSlot(target, false);
      if (!slot) {
        ComPtr<IDispatch> object;
        DISPID id;
        if (!(name.cached == NameKind::Global) && name.lower != u"err" &&
            !findBuiltin(name.lower) && !findConstant(name.lower) && !host_.namedItem(name.lower) &&
            host_.findGlobalMember(name.name, object, id)) {
          std::vector<Variant> none;
          putById(object.get(), id, isSet, none, std::move(value), name.name);
          return;
        }
        slot = variableSlot(target, true);
        if (!slot) raise(kIllegalAssignment, name.name);
      }
      if (name.cached == NameKind::Global && name.global->isConst) raise(kIllegalAssignment, name.name);
      if (!isSet && value.isObject()) value = scalarValue(value);
      // An array declared with its bounds takes no other value.
      if (slot->deref().isArray() && !value.isArray() && interpreter().isFixedArray(target))
        raise(kTypeMismatch, name.name);
      slot->deref() = std::move(value);
      return;
    }
    case ExprKind::Member: {
      MemberExpr& m = target.as<MemberExpr>();
      Variant object = m.object ? evalObjectOf(*m.object) : withObject();
      std::vector<Variant> none;
      putMember(object, m.lower, isSet, none, std::move(value), describe(target));
      return;
    }
    case ExprKind::Call: {
      CallExpr& call = target.as<CallExpr>();
      Expr& callee = *call.callee;
      ArgValues idx(call.args.size());
      evalIndices(call.args, idx);
      if (Variant* array = assignableArray(callee)) {
        if (!isSet && value.isObject()) value = scalarValue(value);
        arrayElement(*array, idx.data(), idx.size(), callee) = std::move(value);
        return;
      }
      std::vector<Variant> indices = idx.take();
      if (callee.kind == ExprKind::Member) {
        MemberExpr& m = callee.as<MemberExpr>();
        Variant object = m.object ? evalObjectOf(*m.object) : withObject();
        putMember(object, m.lower, isSet, indices, std::move(value), describe(callee));
        return;
      }
      if (callee.kind == ExprKind::Name) {
        const NameExpr& name = callee.as<NameExpr>();
        if (Variant* slot = variableSlot(callee, false)) {
          Variant& v = slot->deref();
          if (v.isObject()) {
            Variant object = v;
            putMember(object, {}, isSet, indices, std::move(value), name.name);
            return;
          }
          raise(kTypeMismatch, name.name);
        }
        ComPtr<IDispatch> object;
        DISPID id;
        if (host_.findGlobalMember(name.name, object, id)) {
          putById(object.get(), id, isSet, indices, std::move(value), name.name);
          return;
        }
        if (ComPtr<IDispatch> item = host_.namedItem(name.lower)) {
          putById(item.get(), DISPID_VALUE, isSet, indices, std::move(value), name.name);
          return;
        }
        if (frame().explicitVars && !findBuiltin(name.lower)) raise(kVariableUndefined, name.name);
        raise(kTypeMismatch, name.name);
      }
      // Nothing has no default member to give the value to: 13, as for
      // any value that is no object.
      Variant base = eval(callee).deref();
      if (base.isObject() && base.unknownPtr()) {
        makeCallable(base, callee);
        putMember(base, {}, isSet, indices, std::move(value), describe(callee));
        return;
      }
      raise(kTypeMismatch, describe(callee));
    }
    default:
      raise(kIllegalAssignment);
  }
}

}  // namespace clavo::vbscript
