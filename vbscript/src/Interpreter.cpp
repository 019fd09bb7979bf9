#include "Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "ErrObject.h"
#include "Frame.h"
#include "LargeStack.h"
#include "ScriptParser.h"
#include "ProcedureRef.h"
#include "QuickEval.h"
#include "RunBlock.h"
#include "ScriptObject.h"
#include "Values.h"
#include "builtins/Builtins.h"

namespace clavo::vbscript {

using namespace com;

thread_local Interpreter* Interpreter::running_ = nullptr;

Interpreter::Interpreter(InterpreterHost& host) : host_(host), err_(makeCom<ErrObject>()) {}

Interpreter::~Interpreter() {
  // Objects outlive the interpreter only through outside references; empty
  // their fields so that references among them do not keep them forever.
  alive_.reset();
  std::vector<ComPtr<IDispatch>> held;
  for (ScriptObject* o : objects_) held.emplace_back(static_cast<IDispatch*>(o));
  objects_.clear();
  for (auto& o : held) {
    std::vector<Variant> fields;
    fields.swap(static_cast<ScriptObject*>(o.get())->fields());
  }
}

void Interpreter::forgetObject(ScriptObject* object) { objects_.erase(object); }

ComPtr<IDispatch> Interpreter::errDispatch() const { return ComPtr<IDispatch>(err_.get()); }

GlobalEntry* Interpreter::findGlobal(const std::u16string& lowerName) {
  auto it = globalIndex_.find(lowerName);
  return it == globalIndex_.end() ? nullptr : it->second;
}

std::size_t Interpreter::globalIndex(const GlobalEntry* entry) const {
  for (std::size_t i = 0; i < globals_.size(); ++i)
    if (&globals_[i] == entry) return i;
  return globals_.size();
}

GlobalEntry& Interpreter::declareGlobal(const std::u16string& lower, const std::u16string& name) {
  if (GlobalEntry* g = findGlobal(lower)) return *g;
  if (const Builtin* b = findBuiltin(lower)) shadowedBuiltins_.push_back(b);
  globals_.push_back(GlobalEntry{name, Variant(), nullptr, false});
  globalIndex_[lower] = &globals_.back();
  return globals_.back();
}

Program& Interpreter::declareProcedures(std::unique_ptr<Program> program, std::unique_ptr<Program>& temporary) {
  Program& prog = *program;
  // Texts without procedures are not needed once run (Execute in a loop
  // must not pile them up); procedures stay callable.
  if (prog.procedures.empty() && prog.classes.empty()) temporary = std::move(program);
  else programs_.push_back(std::move(program));
  for (auto& proc : prog.procedures) {
    GlobalEntry& g = declareGlobal(proc->lower, proc->name);
    g.proc = proc.get();
    g.value.clear();
    proc->optionExplicit = prog.optionExplicit;
  }
  for (auto& cls : prog.classes) {
    classes_[cls->lower] = cls.get();
    for (auto& m : cls->methods) m->optionExplicit = prog.optionExplicit;
  }
  return prog;
}

void Interpreter::run(std::unique_ptr<Program> program) {
  std::unique_ptr<Program> temporary;
  Program& prog = declareProcedures(std::move(program), temporary);
  for (const std::u16string& name : prog.globals) declareGlobal(name, name);
  for (const std::u16string& name : prog.fixedArrays) declareGlobal(name, name).fixedArray = true;

  Frame top;
  top.explicitVars = prog.optionExplicit;
  FrameScope scope(*this, top);
  execBlock(prog.topLevel);
}

// Execute inside a procedure: the text's statements see the procedure's
// variables (and Me) and the names they declare are the procedure's;
// its procedures and classes are the script's, as any. The text has its
// own error handling (an error ends it and goes to the Execute statement).
void Interpreter::runInProcedure(std::unique_ptr<Program> program) {
  std::unique_ptr<Program> temporary;
  Program& prog = declareProcedures(std::move(program), temporary);
  Frame& caller = *frame_;
  Frame inner;
  inner.proc = caller.proc;
  inner.slots = caller.slots;
  inner.slotCount = caller.slotCount;
  inner.variables = &caller.owner();
  inner.me = caller.me;
  inner.explicitVars = caller.explicitVars || prog.optionExplicit;
  FrameScope scope(*this, inner);
  execBlock(prog.topLevel);
}

Variant Interpreter::evaluate(std::unique_ptr<Expr> expression) {
  Frame top;
  FrameScope scope(*this, top);
  return eval(*expression);
}

namespace {
// Errors inside text given to Eval or Execute are reported at the
// statement that called them.
template <class F>
auto atCaller(F&& f) {
  try {
    return f();
  } catch (ScriptException& ex) {
    ex.failure.line = -1;
    ex.failure.column = -1;
    if (ex.failure.source == kCompileSource) ex.failure.source = kRuntimeSource;
    throw;
  }
}
}  // namespace

Variant Interpreter::evalText(std::u16string_view text) {
  return atCaller([&] {
    ExprPtr e = parseExpressionText(text);
    return eval(*e);
  });
}

void Interpreter::executeText(std::u16string_view text, bool global) {
  atCaller([&] {
    auto program = std::make_unique<Program>(parseProgram(text));
    if (global || !frame_ || !frame_->proc) run(std::move(program));
    else runInProcedure(std::move(program));
    return 0;
  });
}

Interpreter::FrameScope::FrameScope(Interpreter& in, Frame& frame) : in_(in), saved_(in.frame_) {
  frame.caller = saved_;
  in.frame_ = &frame;
}

void Interpreter::startCall(std::chrono::milliseconds budget, std::size_t memoryCeiling) {
  stackLimit_ = vbscript::stackLimit();
  if (!stackLimit_) {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    stackLimit_ = reinterpret_cast<const char*>(here > kStackBudget ? here - kStackBudget : 0);
  }
  memoryCeiling_ = memoryCeiling;
  memoryEstimate_ = 0;  // the first charge past the ceiling takes a census
  // Disarmed before the flag is cleared, so that the watchdog of an earlier
  // call cannot stop this one.
  watchdog_.disarm();
  clearInterrupt();
  watchdog_.arm(budget, &interrupt_);
}

void Interpreter::stopScript() {
  ScriptFailure f;
  f.number = static_cast<std::int32_t>(E_ABORT);
  f.description = u"Script stopped: it ran longer than its time budget";
  f.source = kRuntimeSource;
  f.interrupted = true;
  throw ScriptException{std::move(f)};
}

Interpreter::Flow Interpreter::execBlock(Block& block) { return runBlock(block); }

// ---- Class_Terminate ----

void Interpreter::terminate(ScriptObject* object) {
  ComPtr<IDispatch> hold(static_cast<IDispatch*>(object));
  if (frame_) {
    terminating_.push_back(std::move(hold));
    return;
  }
  runTerminator(object);
}

void Interpreter::runTerminators() {
  while (!terminating_.empty()) {
    ComPtr<IDispatch> object = std::move(terminating_.back());
    terminating_.pop_back();
    runTerminator(static_cast<ScriptObject*>(object.get()));
  }
}

void Interpreter::runTerminator(ScriptObject* object) {
  Procedure* m = object->def().findMethod(u"class_terminate", {ProcKind::Sub});
  if (!m) return;
  ComPtr<IDispatch> hold(static_cast<IDispatch*>(object));
  std::vector<Variant> none;
  host_.runScript([&] { callProcedure(*m, none, object); }, nullptr);
}

void Interpreter::terminateObjects() {
  std::vector<ComPtr<IDispatch>> live;
  for (ScriptObject* o : objects_)
    if (o->markTerminated()) live.emplace_back(static_cast<IDispatch*>(o));
  for (auto& o : live) runTerminator(static_cast<ScriptObject*>(o.get()));
  runTerminators();
}

Variant Interpreter::procedureRef(const std::u16string& name) {
  std::u16string lower = name;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c += 32;
  GlobalEntry* g = findGlobal(lower);
  if (!g || !g->proc) raise(kInvalidCall);
  return Variant(static_cast<IDispatch*>(makeCom<ProcedureRef>(*this, alive_, *g->proc).get()));
}

// ---- memory of script values ----

void Interpreter::chargeArray(const std::vector<ArrayBound>& bounds) {
  std::uint64_t count = bounds.empty() ? 0 : 1;
  for (const ArrayBound& b : bounds) {
    count *= b.elements;
    if (count > SafeArray::maxElements) raise(kOutOfMemory);
  }
  charge(static_cast<std::size_t>(count) * sizeof(Variant));
}

std::size_t Interpreter::valueBytes(const Variant& root) {
  if (root.isString()) return textBytes(root.str().size());
  if (!root.isArray()) return 0;
  // Iterative: arrays may hold arrays to any depth.
  std::size_t total = 0;
  std::vector<const Variant*> pending{&root};
  while (!pending.empty()) {
    const Variant& v = *pending.back();
    pending.pop_back();
    if (v.isString()) {
      total += textBytes(v.str().size());
    } else if (v.isArray()) {
      const auto& elements = v.array().elements();
      total += elements.size() * sizeof(Variant);
      for (const Variant& e : elements)
        if (e.isString() || e.isArray()) pending.push_back(&e);
    }
  }
  return total;
}

// The estimate passed the ceiling: a census corrects it, and the error
// comes when the values really would pass it.
void Interpreter::chargePastCeiling(std::size_t bytes) {
  memoryEstimate_ = census() + statementBytes_;
  if (memoryEstimate_ <= memoryCeiling_) return;
  memoryEstimate_ -= bytes;
  statementBytes_ -= bytes;
  raise(kOutOfMemory);
}

void Interpreter::ensureRoom(std::size_t bytes) {
  poll();
  if (memoryCeiling_ == 0 || memoryEstimate_ + bytes <= memoryCeiling_) return;
  memoryEstimate_ = census() + statementBytes_;
  if (memoryEstimate_ + bytes > memoryCeiling_) raise(kOutOfMemory);
}

std::size_t Interpreter::census() const {
  std::size_t total = 0;
  auto add = [&total](const Variant& v) {
    if (v.isString() || v.isArray()) total += valueBytes(v);
  };
  for (const GlobalEntry& g : globals_) add(g.value);
  for (const Frame* f = frame_; f; f = f->caller) {
    for (const Variant& v : f->withObjects) add(v);
    if (f->variables) continue;  // Execute's text: its procedure's variables come with that frame
    for (std::size_t i = 0; i < f->slotCount; ++i) add(f->slots[i]);
    if (f->implicitLocals)
      for (const auto& entry : *f->implicitLocals) add(entry.second);
  }
  for (ScriptObject* o : objects_)
    for (const Variant& v : o->fields()) add(v);
  return total;
}

Interpreter::Flow Interpreter::execAssign(AssignStmt& s) {
  Expr& v = *s.value;
  Expr& t = *s.target;
  if (t.kind == ExprKind::Name && t.as<NameExpr>().cached == NameKind::Local) {
    const std::int32_t slot = t.as<NameExpr>().slot;
    // A local variable takes a plain value directly.
    if (QuickNumber n; v.quick ? quickBinary(v, n) : v.kind == ExprKind::Name && quickOperand(v, n)) {
      n.storeIn(localSlot(slot).deref());
      return Flow::Normal;
    }
    Variant value = evalOperand(v);
    if (value.isObject() || value.isByRef()) assign(t, std::move(value), false);
    else moveValue(localSlot(slot).deref(), value);
    return Flow::Normal;
  }
  if (QuickNumber n; t.kind == ExprKind::Call && (v.quick ? quickBinary(v, n) : v.kind == ExprKind::Name && quickOperand(v, n))) {
    // A number into an element of an array variable.
    if (Variant* element = quickElement(t)) {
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
    if (!quickCondition(c, holds))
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
          if (more->isString()) charge(more->str().size() * sizeof(char16_t));
          Variant& current = slot->deref();
          if (current.isString()) appendText(current.mutableStr(), *more);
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
          // Exit Sub and Exit Function clear Err, as On Error Resume Next
          // does.
          err_->clear();
          return Flow::ExitProc;
        default: return Flow::ExitProc;
      }
    case StmtKind::OnErrorResumeNext:
      frame_->resumeNext = true;
      err_->clear();
      return Flow::Normal;
    case StmtKind::OnErrorGoto0:
      frame_->resumeNext = false;
      err_->clear();
      return Flow::Normal;
    case StmtKind::With: {
      WithStmt& w = s.as<WithStmt>();
      frame_->withObjects.push_back(eval(*w.object));
      struct Pop {
        std::vector<Variant>& v;
        ~Pop() { v.pop_back(); }
      } pop{frame_->withObjects};
      return execBlock(w.body);
    }
    case StmtKind::Randomize:
      if (Expr* seed = s.as<RandomizeStmt>().seed.get()) randomize(toNumber(eval(*seed)));
      else randomizeFromTimer();
      return Flow::Normal;
  }
  return Flow::Normal;
}

// A loop turn polls only when its body has no statement to do it, so that
// a stop is reported at the statement that was running.
void Interpreter::pollLoop(const Block& body) {
  if (body.empty()) poll();
}

bool Interpreter::conditionHolds(Expr& condition) {
  if (!frame_->resumeNext) {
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
      if (polls) poll();
      Flow f = runBlock(s.body);
      if (f == Flow::ExitFor) break;
      if (f != Flow::Normal) return f;
      // The body may have changed the counter (or, for a name first met in
      // it, where it lives).
      Variant& cur = variableSlot(*s.counter, true)->deref();
      if (cur.vt() == VT_I2) i = cur.i2();
      else if (cur.vt() == VT_I4) i = cur.i4();
      else i = std::llround(toNumber(cur));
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
    d = toNumber(var->deref()) + inc;
    var->deref() = Variant(d);
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(ForEachStmt& s) {
  Variant collection = eval(*s.collection);
  const Variant& c = collection.deref();
  if (c.isObject() && c.unknownPtr()) return execForEachObject(s, c);
  if (!c.isArray()) {
    if (c.isObject()) raise(kNotACollection);
    raise(kTypeMismatch);
  }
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
  if (failed(object->Invoke(DISPID_NEWENUM, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                            &none, &result, nullptr, nullptr)) ||
      !result.isObject() || !result.unknownPtr())
    raise(kNotACollection);
  ComPtr<IEnumVARIANT> items = ComPtr<IUnknown>(result.unknownPtr()).as<IEnumVARIANT>();
  if (!items) raise(kNotACollection);
  for (;;) {
    Variant item;
    std::uint32_t fetched = 0;
    if (items->Next(1, &item, &fetched) != S_OK || fetched != 1) break;
    pollLoop(s.body);
    Variant* var = variableSlot(*s.variable, true);
    if (!var) raise(kInvalidForVariable);
    chargeValue(item);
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
  Variant value = eval(*s.value);
  bool valueLiteral = s.value->isLiteral();
  for (CaseClause& clause : s.cases) {
    bool match = atClause(clause.at, [&] {
      for (ExprPtr& item : clause.values) {
        Variant a = eval(*item);
        Variant r = compare(Op::Eq, value, a, valueLiteral, item->isLiteral());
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
    if (frame_->proc) {
      frame_->declared(item.lower) = std::move(value);
    } else if (GlobalEntry* g = findGlobal(item.lower)) {
      g->value = std::move(value);
      g->isConst = true;
    }
  }
}

void Interpreter::execDim(DimStmt& s) {
  for (DimItem& item : s.items) {
    if (!item.isArray) continue;
    std::vector<ArrayBound> bounds;
    for (auto& b : item.bounds) {
      std::int32_t upper = toLong(eval(*b));
      if (upper < -1) raise(kSubscriptOutOfRange);
      bounds.push_back({static_cast<std::uint32_t>(upper + 1), 0});
    }
    chargeArray(bounds);
    Variant* slot;
    if (frame_->proc) slot = &frame_->declared(item.lower);
    else slot = &findGlobal(item.lower)->value;
    try {
      slot->deref() = bounds.empty() ? Variant(SafeArray()) : Variant(SafeArray(std::move(bounds)));
    } catch (const std::length_error&) {
      raise(kOutOfMemory);
    }
  }
}

void Interpreter::execReDim(ReDimStmt& s) {
  for (ReDimItem& item : s.items) {
    std::vector<ArrayBound> bounds;
    for (auto& b : item.bounds) {
      std::int32_t upper = toLong(eval(*b));
      if (upper < -1) raise(kSubscriptOutOfRange);
      bounds.push_back({static_cast<std::uint32_t>(upper + 1), 0});
    }
    // ReDim declares the array when nothing of that name exists yet, even
    // under Option Explicit.
    bool explicitVars = frame_->explicitVars;
    frame_->explicitVars = false;
    Variant* slot;
    try {
      slot = variableSlot(*item.target, true);
    } catch (...) {
      frame_->explicitVars = explicitVars;
      throw;
    }
    frame_->explicitVars = explicitVars;
    const std::u16string& name = item.target->as<NameExpr>().name;
    if (!slot) raise(kIllegalAssignment, name);
    if (isFixedArray(*item.target)) raise(kArrayFixed, name);
    chargeArray(bounds);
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
  if (!slot) raise(kTypeMismatch, name);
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

bool Interpreter::isFixedArray(const Expr& node) const {
  const NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Global) return e.global->fixedArray;
  if (e.cached == NameKind::Local && frame_->proc) {
    const auto& fixed = frame_->proc->fixedArrays;
    return std::find(fixed.begin(), fixed.end(), e.lower) != fixed.end();
  }
  return false;
}

// ---- random numbers: the linear congruential generator of Rnd ----

double Interpreter::nextRandom(double arg) {
  if (arg < 0) {
    float f = static_cast<float>(arg);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    rndSeed_ = (bits + (bits >> 24)) & 0xFFFFFF;
  } else if (arg == 0) {
    return lastRandom_;
  }
  rndSeed_ = (rndSeed_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
  lastRandom_ = static_cast<float>(rndSeed_) / 16777216.0f;
  return lastRandom_;
}

void Interpreter::randomize(double seed) {
  double s = seed;
  std::uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  std::uint32_t v = static_cast<std::uint32_t>(bits >> 32);
  v = ((v & 0xFFFF) ^ (v >> 16)) << 8;
  rndSeed_ = (rndSeed_ & 0xFF0000FFu) | (v & 0x00FFFF00u);
}

void Interpreter::randomizeFromTimer() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  randomize(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86400000) / 1000.0);
}

}  // namespace clavo::vbscript
