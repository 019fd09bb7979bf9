// Statements: assignments, conditions, loops, declarations, calls as
// statements and On Error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "HostCalls.h"
#include "Interpreter.h"
#include "RunBlock.h"
#include "ScriptObject.h"
#include "Values.h"
#include "builtins/Builtins.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::vbscript {

using namespace com;

Interpreter::Flow Interpreter::execBlock(Block& block) { return runBlock(block); }

Interpreter::Flow Interpreter::execAssign(AssignStmt& s) {
  Expr& v = *s.value;
  Expr& t = *s.target;
  if (t.kind == ExprKind::Name && t.as<NameExpr>().cached == NameKind::Local) {
    const std::int32_t slot = t.as<NameExpr>().slot;
    // A local variable takes a plain value directly.
    if (QuickNumber n; v.quick ? quickBinary(frame(), v, n) : v.kind == ExprKind::Name && quickOperand(frame(), v, n)) {
      n.storeIn(frames_.local(slot).deref());
      return Flow::Normal;
    }
    Variant value = evalOperand(v);
    if (value.isObject() || value.isByRef()) assign(t, std::move(value), false);
    else moveValue(frames_.local(slot).deref(), value);
    return Flow::Normal;
  }
  if (QuickNumber n; t.kind == ExprKind::Call && (v.quick ? quickBinary(frame(), v, n) : v.kind == ExprKind::Name && quickOperand(frame(), v, n))) {
    // A number into an element of an array variable.
    if (Variant* element = quickElement(frame(), t)) {
      n.storeIn(*element);
      return Flow::Normal;
    }
  }
  assign(t, eval(v), false);
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execIf(IfStmt& s) {
  for (std::size_t i = 0; i < s.conditions.size(); ++i) {
    Expr& c = *s.conditions[i];
    bool holds;
    if (!quickCondition(frame(), c, holds))
      holds = i == 0 ? conditionHolds(c) : atClause(s.elseIfs[i - 1], [&] { return conditionHolds(c); });
    if (holds) return runBlock(s.blocks[i]);
  }
  if (s.blocks.size() > s.conditions.size()) return runBlock(s.blocks.back());
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execOther(Stmt& s) {
  switch (s.kind) {
    case StmtKind::Assign: {
      // s = s & x appends in place instead of copying the text each time.
      AssignStmt& a = s.as<AssignStmt>();
      if (a.appendsToTarget) {
        // The parser set appendsToTarget only for a Concat whose left
        // operand is the target.
        Expr& rest = *a.value->as<BinaryExpr>().b;
        Variant* slot = variableSlot(*a.target, false);
        if (slot && slot->deref().isString()) {
          // A literal or a variable is appended where it is, without a
          // copy (s = s & s included).
          const Variant* more = nullptr;
          Variant rhs;
          if (rest.kind == ExprKind::Literal) more = &rest.as<LiteralExpr>().value;
          else if (rest.kind == ExprKind::Name) more = variableSlot(rest, false);
          if (more) more = &more->deref();
          else more = &(rhs = eval(rest));
          if (more->isString()) budget_.charge(more->str().size() * sizeof(char16_t));
          Variant& current = slot->deref();
          if (current.isString()) appendText(current.mutableStr(), *more, &budget_);
          else assign(*a.target, binaryOp(Op::Concat, current, *more), false);
          return Flow::Normal;
        }
      }
      return execAssign(a);
    }
    case StmtKind::Set: {
      AssignStmt& a = s.as<AssignStmt>();
      assign(*a.target, eval(*a.value), true);
      return Flow::Normal;
    }
    case StmtKind::Call:
      execCallStatement(s.as<CallStmt>());
      return Flow::Normal;
    case StmtKind::Dim:
      execDim(s.as<DimStmt>());
      return Flow::Normal;
    case StmtKind::ReDim:
      execReDim(s.as<ReDimStmt>());
      return Flow::Normal;
    case StmtKind::Erase:
      execErase(s.as<EraseStmt>());
      return Flow::Normal;
    case StmtKind::Const:
      execConst(s.as<ConstStmt>());
      return Flow::Normal;
    case StmtKind::If:
      return execIf(s.as<IfStmt>());
    case StmtKind::Select:
      return execSelect(s.as<SelectStmt>());
    case StmtKind::For:
      return execFor(s.as<ForStmt>());
    case StmtKind::ForEach:
      return execForEach(s.as<ForEachStmt>());
    case StmtKind::Do:
      return execDo(s.as<DoStmt>());
    case StmtKind::While: {
      WhileStmt& w = s.as<WhileStmt>();
      while (loopCondition(*w.condition)) {
        pollLoop(w.body);
        Flow f = runBlock(w.body);
        if (f == Flow::ExitProc) return f;
        if (f != Flow::Normal) return f;  // Exit Do/For of an enclosing loop
      }
      return Flow::Normal;
    }
    case StmtKind::Exit:
      switch (s.as<ExitStmt>().exit) {
        case ExitKind::Do: return Flow::ExitDo;
        case ExitKind::For: return Flow::ExitFor;
        case ExitKind::Sub:
        case ExitKind::Function:
          // Leaving a procedure that handles its errors clears Err; any
          // other keeps it for the caller.
          if (frame().handlesErrors) err_->clear();
          return Flow::ExitProc;
        default: return Flow::ExitProc;
      }
    case StmtKind::OnErrorResumeNext:
      frame().resumeNext = true;
      frame().handlesErrors = true;
      err_->clear();
      return Flow::Normal;
    case StmtKind::OnErrorGoto0:
      frame().resumeNext = false;
      frame().handlesErrors = true;
      err_->clear();
      return Flow::Normal;
    case StmtKind::With: {
      WithStmt& w = s.as<WithStmt>();
      frame().withObjects.push_back(eval(*w.object));
      struct Pop {
        std::vector<Variant>& v;
        ~Pop() { v.pop_back(); }
      } pop{frame().withObjects};
      return execBlock(w.body);
    }
    case StmtKind::Randomize:
      if (Expr* seed = s.as<RandomizeStmt>().seed.get()) random_.randomize(toNumber(eval(*seed)));
      else random_.randomizeFromTimer();
      return Flow::Normal;
  }
  return Flow::Normal;
}

// A loop turn polls only when its body has no statement to do it, so that
// a stop is reported at the statement that was running.
void Interpreter::pollLoop(const Block& body) {
  if (body.empty()) budget_.poll();
}

bool Interpreter::conditionHolds(Expr& condition) {
  if (!frame().resumeNext) {
    Variant v = eval(condition);
    if (v.vt() == VT_BOOL) return v.boolVal() != 0;
    return isTrue(v);
  }
  // Under On Error Resume Next the statement after a failed condition is
  // the first one of its block: the block runs.
  try {
    return isTrue(eval(condition));
  } catch (ScriptException& ex) {
    if (ex.failure.interrupted) throw;
    err_->set(ex.failure);
    return true;
  }
}

// Under On Error Resume Next a For statement that failed goes on with the
// first statement of its body, and its Next finds the loop not
// initialized (error 92, which Err then holds).
Interpreter::Flow Interpreter::forNotInitialized(ForStmt& s) {
  Flow f = runBlock(s.body);
  if (f != Flow::Normal && f != Flow::ExitFor) return f;
  if (f == Flow::Normal) {
    ScriptFailure notInitialized;
    notInitialized.number = kForLoopNotInitialized;
    notInitialized.description = errorText(kForLoopNotInitialized);
    notInitialized.source = kRuntimeSource;
    err_->set(notInitialized);
  }
  return Flow::Normal;
}

// The counter's number at Next. A body that made it what is no number
// fails the Next of a loop that has started: under On Error Resume Next
// the loop ends there, not as a For line that failed (runBlock).
double Interpreter::counterAtNext(const Variant& counter) {
  try {
    return toNumber(counter);
  } catch (ScriptException& ex) {
    ex.failure.atNext = true;
    throw;
  }
}

Interpreter::Flow Interpreter::execFor(ForStmt& s) {
  Variant start = eval(*s.from);
  Variant end = eval(*s.to);
  Variant step = s.step ? eval(*s.step) : Variant(std::int16_t(1));
  for (Variant* v : {&start, &end, &step}) {
    *v = scalarValue(*v);
    if (v->isNull()) raise(kInvalidUseOfNull);
    if (v->isString() || v->isEmpty()) *v = Variant(toNumber(*v));
    if (!isNumericType(*v)) raise(kTypeMismatch);
  }
  auto isInt = [](const Variant& v) { return v.vt() == VT_I2 || v.vt() == VT_I4 || v.vt() == VT_UI1 || v.vt() == VT_BOOL; };
  Variant* var = variableSlot(*s.counter, true);
  if (!var) raise(kInvalidForVariable);
  if (isInt(start) && isInt(end) && isInt(step)) {
    std::int64_t i = toLong(start), last = toLong(end), inc = toLong(step);
    bool small = start.vt() != VT_I4 && step.vt() != VT_I4 && end.vt() != VT_I4;
    auto store = [small](Variant& target, std::int64_t n) {
      releaseHeld(target);
      if (small && n >= -32768 && n <= 32767) new (&target) Variant(static_cast<std::int16_t>(n));
      else if (n >= INT32_MIN && n <= INT32_MAX) new (&target) Variant(static_cast<std::int32_t>(n));
      else new (&target) Variant(static_cast<double>(n));
    };
    store(var->deref(), i);
    bool polls = s.body.empty();
    for (;;) {
      if (inc >= 0 ? i > last : i < last) break;
      if (polls) budget_.poll();
      Flow f = runBlock(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      // The body may have changed the counter (or, for a name first met in
      // it, where it lives).
      Variant& cur = variableSlot(*s.counter, true)->deref();
      if (cur.vt() == VT_I2) i = cur.i2();
      else if (cur.vt() == VT_I4) i = cur.i4();
      else i = std::llround(counterAtNext(cur));
      i += inc;
      store(cur, i);
    }
    return Flow::Normal;
  }
  double d = toNumber(start), last = toNumber(end), inc = toNumber(step);
  var->deref() = Variant(d);
  for (;;) {
    if (inc >= 0 ? d > last : d < last) break;
    pollLoop(s.body);
    Flow f = runBlock(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
    var = variableSlot(*s.counter, true);
    d = counterAtNext(var->deref()) + inc;
    var->deref() = Variant(d);
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(ForEachStmt& s) {
  Variant collection = eval(*s.collection);
  const Variant& c = collection.deref();
  if (c.isObject() && c.unknownPtr()) return execForEachObject(s, c);
  if (!c.isArray()) raise(kNotACollection);
  // Iterate over a copy so that the body may change the array (the value
  // of an expression is one already).
  std::vector<Variant> items;
  if (&c == &collection) items = std::move(collection.array().elements());
  else items = c.array().elements();
  for (Variant& item : items) {
    pollLoop(s.body);
    Variant* var = variableSlot(*s.variable, true);
    if (!var) raise(kInvalidForVariable);
    var->deref() = std::move(item);
    Flow f = runBlock(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

// A host collection: its enumerator (DISPID_NEWENUM) gives the items.
Interpreter::Flow Interpreter::execForEachObject(ForEachStmt& s, const Variant& collection) {
  if (asScriptObject(collection, *this)) raise(kNotACollection);
  ComPtr<IDispatch> object = collection.vt() == VT_DISPATCH
                                 ? ComPtr<IDispatch>(collection.dispatch())
                                 : ComPtr<IUnknown>(collection.unknownPtr()).as<IDispatch>();
  if (!object) raise(kNotACollection);
  DispParams none;
  Variant result;
  ExcepInfo info;
  HRESULT hr = object->Invoke(DISPID_NEWENUM, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                              &none, &result, &info, nullptr);
  // An error the collection raised making its items (out of memory) is
  // its own; any other failure means it is no collection.
  if (hr == DISP_E_EXCEPTION) raiseInvokeFailure(hr, info, {});
  if (failed(hr) || !result.isObject() || !result.unknownPtr()) raise(kNotACollection);
  ComPtr<IEnumVARIANT> items = ComPtr<IUnknown>(result.unknownPtr()).as<IEnumVARIANT>();
  if (!items) raise(kNotACollection);
  for (;;) {
    Variant item;
    std::uint32_t fetched = 0;
    if (items->Next(1, &item, &fetched) != S_OK || fetched != 1) break;
    pollLoop(s.body);
    Variant* var = variableSlot(*s.variable, true);
    if (!var) raise(kInvalidForVariable);
    budget_.chargeValue(item);
    var->deref() = std::move(item);
    Flow f = runBlock(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(DoStmt& s) {
  for (;;) {
    pollLoop(s.body);
    if (s.preTest && s.condition && loopCondition(*s.condition) == s.until) break;
    Flow f = runBlock(s.body);
    if (f == Flow::ExitDo) break;
    if (f != Flow::Normal) return f;
    if (!s.preTest && atClause(s.loopAt, [&] { return loopCondition(*s.condition); }) == s.until) break;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execSelect(SelectStmt& s) {
  // The value is held as a variable holds it: a literal Case of another
  // type compares with it as a variable does, without error 13.
  Variant value = eval(*s.value);
  for (CaseClause& clause : s.cases) {
    bool match = atClause(clause.at, [&] {
      for (ExprPtr& item : clause.values) {
        Variant a = eval(*item);
        Variant r = compare(Op::Eq, value, a, false, item->isLiteral());
        if (!r.isNull() && r.boolVal() != 0) return true;
      }
      return clause.values.empty();
    });
    if (match) return execBlock(clause.body);
  }
  return Flow::Normal;
}

void Interpreter::execConst(ConstStmt& s) {
  for (ConstItem& item : s.items) {
    Variant value = eval(*item.value);
    if (frame().proc) {
      frame().declared(item.lower) = std::move(value);
    } else if (GlobalEntry* g = scope_.findIn(item.lower, frame().textId())) {
      g->value = std::move(value);
      g->isConst = true;
      g->constText = frame().textId();
    }
  }
}

namespace {
// A constant's value written as a literal (with a sign): known before the
// code runs.
bool literalValue(const Expr& e) {
  if (e.kind == ExprKind::Literal) return true;
  if (e.kind == ExprKind::Paren) return literalValue(*e.as<ParenExpr>().inner);
  return e.kind == ExprKind::Unary && e.as<UnaryExpr>().op != Op::Not && literalValue(*e.as<UnaryExpr>().operand);
}

// The blocks a statement holds.
template <class F>
void forEachInnerBlock(Stmt& s, F&& f) {
  switch (s.kind) {
    case StmtKind::If:
      for (Block& b : s.as<IfStmt>().blocks) f(b);
      break;
    case StmtKind::Select:
      for (CaseClause& c : s.as<SelectStmt>().cases) f(c.body);
      break;
    case StmtKind::For: f(s.as<ForStmt>().body); break;
    case StmtKind::ForEach: f(s.as<ForEachStmt>().body); break;
    case StmtKind::Do: f(s.as<DoStmt>().body); break;
    case StmtKind::While: f(s.as<WhileStmt>().body); break;
    case StmtKind::With: f(s.as<WithStmt>().body); break;
    default: break;
  }
}
}  // namespace

// The script's constants of literal values are known from its start:
// before their Const statement runs, also where it never runs (in a
// branch not taken).
void Interpreter::hoistConstants(Block& block) {
  for (auto& sp : block) {
    Stmt& s = *sp;
    if (s.kind != StmtKind::Const) {
      forEachInnerBlock(s, [this](Block& inner) { hoistConstants(inner); });
      continue;
    }
    for (ConstItem& item : s.as<ConstStmt>().items) {
      GlobalEntry* g = scope_.findIn(item.lower, frame().textId());
      if (!g || !literalValue(*item.value)) continue;
      g->value = eval(*item.value);
      g->isConst = true;
      g->constText = frame().textId();
    }
  }
}

void Interpreter::execDim(DimStmt& s) {
  for (DimItem& item : s.items) {
    if (!item.isArray) continue;
    std::vector<ArrayBound> bounds;
    for (auto& b : item.bounds) {
      bounds.push_back(RunBudget::boundUpTo(toLong(eval(*b))));
    }
    budget_.chargeArray(bounds);
    Variant* slot;
    if (frame().proc) slot = &frame().declared(item.lower);
    else slot = &scope_.find(item.lower)->value;
    try {
      slot->deref() = bounds.empty() ? Variant(SafeArray()) : Variant(SafeArray(std::move(bounds)));
    } catch (const std::length_error&) {
      raise(kOutOfMemory);
    }
  }
}

// The variable ReDim sizes. ReDim declares the array when nothing of that
// name exists yet, even under Option Explicit.
Variant* Interpreter::redimTarget(Expr& target) {
  const ScopeExit restore([this, explicitVars = frame().explicitVars] { frame().explicitVars = explicitVars; });
  frame().explicitVars = false;
  return variableSlot(target, true);
}

void Interpreter::execReDim(ReDimStmt& s) {
  for (ReDimItem& item : s.items) {
    // A fixed array is refused before its new bounds are looked at.
    const std::u16string& name = item.target->as<NameExpr>().name;
    if (!redimTarget(*item.target)) raise(kIllegalAssignment, name);
    if (isFixedArray(*item.target)) raise(kArrayFixed, name);
    std::vector<ArrayBound> bounds;
    for (auto& b : item.bounds) {
      bounds.push_back(RunBudget::boundUpTo(toLong(eval(*b))));
    }
    budget_.chargeArray(bounds);
    // Found again: the bounds' code may have declared variables since.
    Variant* slot = redimTarget(*item.target);
    if (!slot) raise(kIllegalAssignment, name);
    Variant& v = slot->deref();
    try {
      if (s.preserve && v.isArray() && v.array().dimensions() > 0) {
        if (!v.array().redim(std::move(bounds), true)) raise(kSubscriptOutOfRange);
      } else {
        v = Variant(SafeArray(std::move(bounds)));
      }
    } catch (const std::length_error&) {
      raise(kOutOfMemory);
    }
  }
}

void Interpreter::execErase(EraseStmt& s) {
  Variant* slot = variableSlot(*s.target, false);
  const std::u16string& name = s.target->as<NameExpr>().name;
  if (!slot) raise(frame().explicitVars ? kVariableUndefined : kTypeMismatch, name);
  Variant& v = slot->deref();
  if (!v.isArray()) raise(kTypeMismatch, name);
  // A fixed array keeps its shape with every element emptied; a dynamic
  // array loses its storage.
  if (isFixedArray(*s.target)) {
    for (Variant& e : v.array().elements()) e.clear();
  } else {
    v = Variant(SafeArray());
  }
}

void Interpreter::execCallStatement(CallStmt& s) {
  Expr& callee = *s.callee;
  if (callee.kind == ExprKind::Name) {
    if (callsBuiltin(callee)) refuseValueOnly(callee);
    callNamed(callee, s.args, true, s.parens);
    return;
  }
  // obj.Method args, or a call chain: evaluate as a method call.
  Expr call(callee.line, callee.column, CallExpr{});
  CallExpr& c = call.as<CallExpr>();
  c.callee.reset(&callee);
  c.args = std::move(s.args);
  struct Give {
    CallExpr& call;
    CallStmt& s;
    ~Give() {
      s.args = std::move(call.args);
      (void)call.callee.release();
    }
  } give{c, s};
  evalCall(call, true);
}

// Whether a name called as a statement is a built-in: no variable or
// procedure of the script has its name.
bool Interpreter::callsBuiltin(Expr& callee) {
  if (scope_.boundToBuiltin(callee)) return true;
  NameExpr& name = callee.as<NameExpr>();
  if (name.cached != NameKind::Unresolved || !findBuiltin(name.lower)) return false;
  if (frame().proc && frame().proc->findLocal(name.lower) >= 0) return false;
  GlobalEntry* g = scope_.find(name.lower);
  return !g && !frame().me;
}

// A conversion called as a statement is error 458, before its arguments
// are looked at.
void Interpreter::refuseValueOnly(Expr& callee) {
  NameExpr& name = callee.as<NameExpr>();
  const Builtin* b = name.cached == NameKind::Builtin ? name.builtin : findBuiltin(name.lower);
  if (b && b->valueOnly) raise(kUnsupportedType, name.name);
}

bool Interpreter::isFixedArray(const Expr& node) {
  const NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Global) return e.global->fixedArray;
  // A field declared with its bounds (Private m(2)).
  if (e.cached == NameKind::Field) return !frame().me->def().fields[static_cast<std::size_t>(e.slot)].bounds.empty();
  if (e.cached == NameKind::Local && frame().proc) {
    const auto& fixed = frame().proc->fixedArrays;
    if (std::find(fixed.begin(), fixed.end(), e.lower) != fixed.end()) return true;
    // A parameter passed ByRef is the caller's variable.
    const Variant& slot = frame().local(e.slot);
    return slot.isByRef() && isFixedVariable(&slot.deref());
  }
  return false;
}

// Whether a variable is an array declared with its bounds: a global or a
// local of a procedure that runs.
bool Interpreter::isFixedVariable(const Variant* variable) {
  for (std::size_t i = 0; i < scope_.count(); ++i)
    if (&scope_.at(i).value == variable) return scope_.at(i).fixedArray;
  for (Frame* f = &frame(); f; f = f->caller) {
    if (!f->proc) continue;
    for (const std::u16string& name : f->proc->fixedArrays) {
      std::int32_t slot = f->proc->findLocal(name);
      if (slot >= 0 && &f->local(slot) == variable) return true;
    }
  }
  return false;
}

}  // namespace clavo::vbscript
