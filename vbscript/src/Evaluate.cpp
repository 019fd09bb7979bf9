// Expressions: names, calls, members, array elements, assignment targets.
#include "ErrObject.h"
#include "Frame.h"
#include "HostCalls.h"
#include "Interpreter.h"
#include "ProcedureRef.h"
#include "QuickEval.h"
#include "ScriptObject.h"
#include "Values.h"
#include "builtins/Builtins.h"
#include "regexp/BuiltinObject.h"
#include "regexp/RegExpObjects.h"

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

std::u16string Interpreter::describe(const Expr& e) const {
  switch (e.kind) {
    case ExprKind::Name: return e.as<NameExpr>().name;
    case ExprKind::Member: {
      const MemberExpr& m = e.as<MemberExpr>();
      return m.object ? describe(*m.object) + u"." + m.name : m.name;
    }
    case ExprKind::Call: return describe(*e.as<CallExpr>().callee);
    default: return {};
  }
}

Variant Interpreter::eval(Expr& e) {
  if (e.quick) {
    if (QuickNumber n; quickBinary(e, n)) return n.value();
    settleQuick(e);
  } else if (e.kind == ExprKind::Literal) {
    const Variant& v = e.as<LiteralExpr>().value;
    if (!v.isString()) return v;  // texts are counted as copies below
  } else if (e.kind == ExprKind::Name) {
    if (QuickNumber n; quickOperand(e, n)) return n.value();
  } else if (e.kind == ExprKind::Call) {
    if (Procedure* proc = knownProcedure(e)) return callCharged(e, *proc);
    // A built-in known from an earlier call: straight to it.
    if (boundToBuiltin(*e.as<CallExpr>().callee)) {
      Variant r = callBoundBuiltin(e);
      chargeValue(r);
      return r;
    }
    if (QuickNumber n; quickOperand(e, n)) return n.value();
  }
  return evalCharged(e);
}

// A quick operator whose operand turned out to call a procedure or a
// built-in (names keep what they resolved to) never gets a plain number
// without the general path: stop trying.
void Interpreter::settleQuick(Expr& e) {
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
bool Interpreter::quickFirst(Expr& e, QuickNumber& out) {
  if (QuickFn plan = QuickPlan::pick(e)) {
    e.as<BinaryExpr>().quickFn = plan;
    return plan(*this, e, out);
  }
  return quickNumber<2>(e, out);
}

// An operand of a plan that is neither a local variable, a number literal
// nor a quick operator: tried the general quick way. One copy out of line
// serves every plan (inlined, it made each of them several times larger,
// for the rarest operands).
bool Interpreter::quickOther(Expr& e, QuickNumber& out) {
  return e.kind == ExprKind::Binary ? e.quick && quickNumber<2>(e, out) : quickOperand(e, out);
}

Variant Interpreter::evalCharged(Expr& e) {
  Variant r = evalNode(e);
  // Every text or array an expression yields is a new copy: count it (past
  // the ceiling the error is the statement's, which keeps the copy).
  if (r.isString() || r.isArray()) [[unlikely]] charge(valueBytes(r));
  return r;
}

// Inlined into eval: one call per node.
[[gnu::always_inline]] inline Variant Interpreter::evalNode(Expr& e) {
  checkStack();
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
      const Variant* pa = peekable(*op.b) ? peek(*op.a) : nullptr;
      if (!pa) {
        ta = evalOperand(*op.a);
        if (op.op == Op::Concat && ta.isString() && ta.ownsText()) {
          // A text made by this expression (a & b & c): appended in place.
          const Variant* pb = peek(*op.b);
          if (!pb) {
            tb = eval(*op.b);
            pb = &tb;
          }
          appendText(ta.mutableStr(), *pb);
          return ta;
        }
        pa = &ta;
      }
      const Variant* pb = peek(*op.b);
      if (!pb) {
        tb = evalOperand(*op.b);
        pb = &tb;
      }
      const Variant& a = *pa;
      const Variant& b = *pb;
      if (QuickNumber x, y, r; quickValue(a, x) && quickValue(b, y) && quickNumberOp(op.op, x, y, r))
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
      if (!frame_->me) raise(kInvalidUseOfMe);
      return Variant(static_cast<IDispatch*>(frame_->me));
  }
  return Variant();
}

Variant* Interpreter::resolveSlot(Expr& node, bool create) {
  if (boundToBuiltin(node)) return nullptr;
  NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Field) return &frame_->me->fields()[static_cast<std::size_t>(e.slot)];
  if (e.cached == NameKind::Global) return e.global->proc ? nullptr : &e.global->value;
  if (Procedure* proc = frame_->proc) {
    std::int32_t slot = proc->findLocal(e.lower);
    if (slot >= 0) {
      e.cached = NameKind::Local;
      e.slot = slot;
      return &frame_->local(slot);
    }
  }
  if (ScriptObject* me = frame_->me) {
    std::int32_t field = me->def().findField(e.lower);
    if (field >= 0) {
      // The node is in a method of this class: the index holds for every object.
      e.cached = NameKind::Field;
      e.slot = field;
      return &me->fields()[static_cast<std::size_t>(field)];
    }
  }
  if (Variant* v = frame_->findImplicit(e.lower)) return v;
  if (GlobalEntry* g = findGlobal(e.lower)) {
    e.cached = NameKind::Global;
    e.global = g;
    return g->proc ? nullptr : &g->value;
  }
  if (!create) return nullptr;
  if (e.lower == u"err" || findBuiltin(e.lower) || findConstant(e.lower) || host_.namedItem(e.lower))
    return nullptr;
  ComPtr<IDispatch> object;
  DISPID id;
  if (host_.findGlobalMember(e.name, object, id)) return nullptr;
  if (frame_->explicitVars) raise(kVariableUndefined, e.name);
  // Implicit declaration: local to this call inside a procedure, global at
  // top level.
  if (frame_->proc) return frame_->addImplicit(e.lower);
  globals_.push_back(GlobalEntry{e.name, Variant(), nullptr, false});
  globalIndex_[e.lower] = &globals_.back();
  e.cached = NameKind::Global;
  e.global = &globals_.back();
  return &e.global->value;
}

Variant Interpreter::evalName(Expr& node) {
  NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Local) return frame_->local(e.slot).deref();
  if (e.cached == NameKind::Global && !e.global->proc) return e.global->value.deref();
  std::vector<ExprPtr> none;
  return callNamed(node, none, false, false);
}

void Interpreter::evalIndices(std::vector<ExprPtr>& args, ArgValues& out) {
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

std::vector<Variant> Interpreter::evalArgs(std::vector<ExprPtr>& args) {
  std::vector<Variant> values;
  values.reserve(args.size());
  for (auto& a : args) {
    if (!a) values.emplace_back(ErrorCode{DISP_E_PARAMNOTFOUND});
    else values.push_back(eval(*a).deref());
  }
  return values;
}

Variant Interpreter::callBuiltin(const Builtin& b, Expr& e, std::vector<ExprPtr>& args) {
  checkStack();  // arguments may nest calls
  const std::size_t count = args.size();
  if (count < static_cast<std::size_t>(b.minArgs) || count > static_cast<std::size_t>(b.maxArgs))
    raise(kWrongArgCount, e.as<NameExpr>().name);
  BuiltinArgValues values(count);
  const ExprPtr* arg = args.data();
  for (std::size_t i = 0; i < count; ++i) {
    Expr* a = arg[i].get();
    if (!a) {
      values.omit();
    } else if (a->kind == ExprKind::Name) {
      // A variable is read where it lies: no copy.
      if (Variant* slot = variableSlot(*a, false)) values.refer(slot->deref());
      else values.keep(eval(*a));
    } else if (a->kind == ExprKind::Literal) {
      values.refer(a->as<LiteralExpr>().value);  // read where it lies: no copy, nothing made
    } else {
      values.keep(eval(*a));
    }
  }
  values.holdIfCodeMayRun();
  return b.fn(*this, values.args());
}

Variant Interpreter::callBoundBuiltin(Expr& e) {
  CallExpr& c = e.as<CallExpr>();
  return callBuiltin(*c.callee->as<NameExpr>().builtin, *c.callee, c.args);
}

Variant Interpreter::callNamed(Expr& node, std::vector<ExprPtr>& args, bool asStatement, bool hasParens) {
  NameExpr& e = node.as<NameExpr>();
  if (boundToBuiltin(node)) return callBuiltin(*e.builtin, node, args);
  // Inside a function its name is the result variable, except when called
  // with parentheses: then it is a recursive call.
  if (e.cached == NameKind::Global && e.global->proc) return callUser(*e.global->proc, args);
  Procedure* self = frame_->proc;
  if (hasParens && self && self->isFunction && e.lower == self->lower) {
    if (GlobalEntry* g = findGlobal(e.lower); g && g->proc == self) {
      // This node always calls: remember the procedure.
      e.cached = NameKind::Global;
      e.global = g;
      return callUser(*self, args);
    }
  }
  if (Variant* slot = variableSlot(node, false)) {
    Variant& v = slot->deref();
    if (args.empty() && !asStatement) return v;
    if (v.isArray()) {
      if (args.empty()) raise(kTypeMismatch, e.name);
      ArgValues idx(args.size());
      evalIndices(args, idx);
      return arrayElement(v, idx.data(), idx.size(), node);
    }
    if (v.isObject()) {
      if (ProcedureRef* ref = asProcedureRef(v, *this)) {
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
  if (ScriptObject* me = frame_->me) {
    // Another method of the object, called without Me.
    if (Procedure* m = me->def().findMethod(e.lower, {ProcKind::Sub, ProcKind::Function, ProcKind::PropertyGet}))
      return callUser(*m, args, me);
  }
  if (e.lower == u"err") {
    if (args.empty()) return Variant(errDispatch());
    std::vector<Variant> values = evalArgs(args);
    return invokeById(errDispatch().get(), DISPID_VALUE, DISPATCH_PROPERTYGET, values, e.name);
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
  if (frame_->explicitVars) raise(kVariableUndefined, e.name);
  if (!args.empty() || asStatement) raise(kTypeMismatch, e.name);
  // Reading an undeclared variable declares it.
  Variant* slot = variableSlot(node, true);
  return slot ? slot->deref() : Variant();
}

Variant Interpreter::withObject() {
  // ".name" outside any With block.
  if (frame_->withObjects.empty()) raise(kInvalidReference);
  return frame_->withObjects.back();
}

// Inline for the common case, an object with IDispatch.
[[gnu::always_inline]] inline void Interpreter::makeCallable(Variant& v, const Expr& objectExpr) const {
  if (v.vt() != VT_DISPATCH || !v.unknownPtr()) [[unlikely]] makeCallableOther(v, objectExpr);
}

Variant Interpreter::evalObjectOf(Expr& objectExpr) {
  Variant v = eval(objectExpr).deref();
  makeCallable(v, objectExpr);
  return v;
}

void Interpreter::makeCallableOther(Variant& v, const Expr& objectExpr) const {
  if (!v.isObject() || !v.unknownPtr()) raise(kObjectRequired, describe(objectExpr));
  if (v.vt() == VT_UNKNOWN) {
    auto d = ComPtr<IUnknown>(v.unknownPtr()).as<IDispatch>();
    if (!d) raise(kNoSuchMember, describe(objectExpr));
    v = Variant(d);
  }
}

Variant Interpreter::evalMember(Expr& e) {
  MemberExpr& m = e.as<MemberExpr>();
  Variant object = m.object ? evalObjectOf(*m.object) : withObject();
  if (!object.isObject() || !object.unknownPtr()) raise(kObjectRequired);
  std::vector<Variant> none;
  return memberOf(object, m.lower, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, describe(e));
}

Variant Interpreter::evalCall(Expr& e, bool asStatement) {
  CallExpr& call = e.as<CallExpr>();
  Expr& callee = *call.callee;
  if (callee.kind == ExprKind::Name) return callNamed(callee, call.args, asStatement, true);
  if (callee.kind == ExprKind::Member) {
    MemberExpr& m = callee.as<MemberExpr>();
    Variant object = m.object ? evalObjectOf(*m.object) : withObject();
    if (!object.isObject() || !object.unknownPtr()) raise(kObjectRequired);
    std::vector<Variant> values = evalArgs(call.args);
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

Variant& Interpreter::arrayElement(Variant& array, const Variant* indices, std::size_t count, const Expr& at) {
  // Evaluating the indices may have run code that changed the variable.
  if (!array.isArray()) raise(kTypeMismatch, describe(at));
  SafeArray& a = array.array();
  if (count != a.dimensions()) raise(kSubscriptOutOfRange, describe(at));
  std::int32_t small[8];
  std::vector<std::int32_t> large;
  std::int32_t* idx = small;
  if (count > 8) {
    large.resize(count);
    idx = large.data();
  }
  for (std::size_t i = 0; i < count; ++i) idx[i] = toLong(indices[i]);
  Variant* element = a.at(idx, count);
  if (!element) raise(kSubscriptOutOfRange, describe(at));
  return *element;
}

Variant Interpreter::indexArray(const Variant& array, std::vector<Variant>& indices, const Expr& at) {
  return arrayElement(const_cast<Variant&>(array), indices, at);
}

void Interpreter::assign(Expr& target, Variant valueIn, bool isSet) {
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
      if (callee.kind == ExprKind::Name) {
        if (Variant* slot = variableSlot(callee, false); slot && slot->deref().isArray()) {
          if (!isSet && value.isObject()) value = scalarValue(value);
          arrayElement(slot->deref(), idx.data(), idx.size(), callee) = std::move(value);
          return;
        }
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
        if (frame_->explicitVars && !findBuiltin(name.lower)) raise(kVariableUndefined, name.name);
        raise(kTypeMismatch, name.name);
      }
      Variant base = eval(callee).deref();
      if (base.isObject()) {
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

// ---- script objects ----

Variant Interpreter::newObject(Expr& node) {
  const NewExpr& e = node.as<NewExpr>();
  auto it = classes_.find(e.lower);
  if (it == classes_.end()) {
    if (e.lower == u"regexp") return newRegExpObject();
    raise(kClassNotDefined, e.name);
  }
  const ClassDef& def = *it->second;
  ComPtr<ScriptObject> object = makeCom<ScriptObject>(*this, alive_, def);
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const ClassDef::Field& f = def.fields[i];
    if (!f.isArray) continue;
    std::vector<ArrayBound> bounds;
    for (std::int32_t upper : f.bounds) bounds.push_back({static_cast<std::uint32_t>(upper + 1), 0});
    chargeArray(bounds);
    try {
      object->fields()[i] = bounds.empty() ? Variant(SafeArray()) : Variant(SafeArray(std::move(bounds)));
    } catch (const std::length_error&) {
      raise(kOutOfMemory);
    }
  }
  if (Procedure* init = def.findMethod(u"class_initialize", {ProcKind::Sub})) {
    std::vector<Variant> none;
    callProcedure(*init, none, object.get());
  }
  return Variant(static_cast<IDispatch*>(object.get()));
}

Variant Interpreter::newRegExpObject() { return newRegExp(*this, alive_); }

// Inlined into memberOf, which every member call goes through.
[[gnu::always_inline]] inline bool Interpreter::ownMember(const Variant& object, const std::u16string& lowerName, std::uint16_t flags,
                            std::vector<Variant>& args, const std::u16string& detail, Variant& result) {
  if (ScriptObject* so = asScriptObject(object, *this)) {
    ComPtr<IDispatch> keep(static_cast<IDispatch*>(so));
    bool allowPrivate = frame_ && so == frame_->me;
    result = invokeObjectMember(*so, lowerName, flags, args, allowPrivate);
    return true;
  }
  // A procedure reference has nothing but its default member (a named one
  // is left to IDispatch, which refuses it): looked for only then, so that
  // members of host objects cost no more.
  if (lowerName.empty()) {
    if (ProcedureRef* ref = asProcedureRef(object, *this)) {
      ComPtr<IDispatch> keep(static_cast<IDispatch*>(ref));
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) raise(kNoSuchMember, detail);
      result = callProcedure(ref->procedure(), args);
      return true;
    }
  }
  return callBuiltinObject(*this, object, lowerName, flags, args, detail, result);
}

Variant Interpreter::memberOf(const Variant& object, const std::u16string& lowerName, std::uint16_t flags,
                              std::vector<Variant>& args, const std::u16string& detail) {
  if (Variant r; ownMember(object, lowerName, flags, args, detail, r)) return r;
  return invokeByName(object.dispatch(), lowerName, flags, args, detail);
}

bool Interpreter::ownDefaultValue(const Variant& object, Variant& value) {
  std::vector<Variant> none;
  return ownMember(object, {}, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, {}, value);
}

void Interpreter::putMember(const Variant& object, const std::u16string& lowerName, bool isSet,
                            std::vector<Variant>& args, Variant value, const std::u16string& detail) {
  if (ScriptObject* so = asScriptObject(object, *this)) {
    ComPtr<IDispatch> keep(static_cast<IDispatch*>(so));
    args.push_back(std::move(value));
    invokeObjectMember(*so, lowerName, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args,
                       so == frame_->me);
    return;
  }
  putByName(object.dispatch(), lowerName, isSet, args, std::move(value), detail);
}

Variant Interpreter::invokeObjectMember(ScriptObject& object, const std::u16string& lowerName, std::uint16_t flags,
                                        std::vector<Variant>& args, bool allowPrivate) {
  const ClassDef& def = object.def();
  if (lowerName.empty()) {
    // The default member.
    Procedure* m = def.defaultMethod();
    if (!m) raise(kNoSuchMember, def.name);
    return invokeObjectMember(object, m->lower, flags, args, true);
  }
  bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  std::int32_t field = def.findField(lowerName);
  if (field >= 0 && (allowPrivate || def.fields[static_cast<std::size_t>(field)].isPublic)) {
    Variant& slot = object.fields()[static_cast<std::size_t>(field)];
    if (put) {
      if (args.empty()) raise(kWrongArgCount, lowerName);
      Variant value = std::move(args.back());
      args.pop_back();
      if ((flags & DISPATCH_PROPERTYPUTREF) && !value.isObject()) raise(kObjectRequired);
      if (!(flags & DISPATCH_PROPERTYPUTREF) && value.isObject()) value = scalarValue(value);
      if (args.empty()) {
        slot = std::move(value);
      } else {
        if (!slot.isArray()) raise(kTypeMismatch, lowerName);
        arrayElement(slot, args, Expr()) = std::move(value);
      }
      return Variant();
    }
    if (args.empty()) return slot;
    if (!slot.isArray()) raise(kTypeMismatch, lowerName);
    return indexArray(slot, args, Expr());
  }
  Procedure* m;
  if (put) {
    m = (flags & DISPATCH_PROPERTYPUTREF) ? def.findMethod(lowerName, {ProcKind::PropertySet, ProcKind::PropertyLet})
                                          : def.findMethod(lowerName, {ProcKind::PropertyLet, ProcKind::PropertySet});
  } else {
    m = def.findMethod(lowerName, {ProcKind::Function, ProcKind::Sub, ProcKind::PropertyGet});
  }
  if (!m || (!m->isPublic && !allowPrivate)) raise(kNoSuchMember, def.name + u"." + lowerName);
  return callProcedure(*m, args, &object);
}

}  // namespace clavo::vbscript
