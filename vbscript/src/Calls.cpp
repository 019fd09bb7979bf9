// Calls of script procedures: the arguments go straight into the callee's
// slots on the slot stack (ByRef ones as references to the caller's
// variables), then runProcedure runs the body in a frame of its own. And
// calls of built-ins, which read their arguments where they lie.
#include "Interpreter.h"
#include "RunBlock.h"
#include "ScriptObject.h"
#include "Values.h"
#include "builtins/Builtins.h"
#include "clavo/platform/ScopeGuard.h"

namespace clavo::vbscript {

using namespace com;

// A variable passed ByRef: the slot refers to it. False for anything else.
[[gnu::always_inline]] inline bool Evaluator::bindByRef(Expr& arg, Variant& slot) {
  if (arg.kind != ExprKind::Name) return false;
  Variant* var = variableSlot(arg, false);
  if (!var) return false;
  slot = Variant::byRef(&var->deref());
  return true;
}

// The array of an argument that is an element of an array variable, a(i);
// null for anything else.
Variant* Evaluator::elementArray(Expr& arg) {
  if (arg.kind != ExprKind::Call) return nullptr;
  CallExpr& c = arg.as<CallExpr>();
  if (c.callee->kind != ExprKind::Name || c.args.empty()) return nullptr;
  Variant* var = variableSlot(*c.callee, false);
  return var && var->deref().isArray() ? &var->deref() : nullptr;
}

// Inlined into the calls below: one native call per script call.
[[gnu::always_inline]] inline Variant Evaluator::runProcedure(Procedure& proc, Variant* slots, ScriptObject* me) {
  frames_.checkDepth();
  Frame frame;
  frame.slots = slots;
  frame.slotCount = proc.locals.size();
  frame.proc = &proc;
  frame.explicitVars = proc.optionExplicit;
  if (me) {
    frame.me = me;
    frame.meHold = ComPtr<IDispatch>(static_cast<IDispatch*>(me));
  }
  // The frame is current until the body ends (also on errors); the
  // caller's statement goes on after the call: keep its count of
  // temporaries.
  struct Activation {
    Evaluator& in;
    std::size_t bytes;
    ~Activation() {
      in.frames_.leave();
      in.budget_.resumeStatement(bytes);
    }
  } activation{*this, budget_.statementBytes()};
  frames_.enter(frame);
  interpreter().runBlock(proc.body);
  if (proc.isFunction) return std::move(slots[0].deref());
  return Variant();
}

[[gnu::always_inline]] inline Variant Evaluator::callWith(Procedure& proc, std::vector<ExprPtr>& args,
                                                           ScriptObject* me) {
  // Counts and element addresses read once: stores into the slots could
  // otherwise be taken to change them.
  const std::size_t count = args.size();
  if (count != proc.params.size()) raise(kWrongArgCount, proc.name);
  budget_.checkStack();  // before the arguments, which may nest calls
  // The arguments go straight into the callee's slots.
  SlotStack::Scope slots(frames_.slots(), proc.locals.size());
  Variant* params = slots.data() + proc.paramBase();
  const ExprPtr* argv = args.data();
  const Procedure::Param* declared = proc.params.data();
  for (std::size_t i = 0; i < count; ++i) {
    Expr* a = argv[i].get();
    if (!a) raise(kWrongArgCount, proc.name);
    Variant& slot = params[i];
    if (QuickNumber n; a->quick && quickBinary(frame(), *a, n)) {
      n.storeIn(slot);
      continue;
    }
    if (a->kind == ExprKind::Literal && !a->as<LiteralExpr>().value.isString()) {
      slot = a->as<LiteralExpr>().value;  // texts are counted as copies by eval
      continue;
    }
    if (!declared[i].byVal) {
      if (bindByRef(*a, slot)) continue;
      if (elementArray(*a)) return callWithElements(proc, args, i, params, slots.data(), me);
    }
    Variant v = eval(*a);
    if (v.isByRef()) slot = v.deref();
    else moveValue(slot, v);
  }
  return runProcedure(proc, slots.data(), me);
}

Variant Evaluator::callUser(Procedure& proc, std::vector<ExprPtr>& args, ScriptObject* me) {
  return callWith(proc, args, me);
}

Variant Evaluator::callKnown(Expr& call, Procedure& proc) { return callWith(proc, call.as<CallExpr>().args, nullptr); }

// The rest of a call from argument `from` on, where an array element is
// passed ByRef: the procedure works on a copy that is written back when it
// returns (also when it fails), so that the array may change shape
// meanwhile without leaving a dangling reference.
Variant Evaluator::callWithElements(Procedure& proc, std::vector<ExprPtr>& args, std::size_t from, Variant* params,
                                      Variant* slots, ScriptObject* me) {
  struct ElementRef {
    Variant* array;
    std::vector<std::int32_t> indices;
    Variant value;
  };
  std::vector<ElementRef> elements;
  elements.reserve(args.size() - from);
  for (std::size_t i = from; i < args.size(); ++i) {
    Expr* a = args[i].get();
    if (!a) raise(kWrongArgCount, proc.name);
    Variant& slot = params[i];
    if (!proc.params[i].byVal && bindByRef(*a, slot)) continue;
    if (!proc.params[i].byVal) {
      if (Variant* array = elementArray(*a)) {
        CallExpr& c = a->as<CallExpr>();
        std::vector<Variant> idx = evalArgs(c.args);
        Variant& element = arrayElement(*array, idx, *c.callee);
        ElementRef ref{array, {}, element};
        for (const Variant& v : idx) ref.indices.push_back(toLong(v));
        elements.push_back(std::move(ref));
        slot = Variant::byRef(&elements.back().value);
        continue;
      }
    }
    slot = eval(*a).deref();
  }
  // The elements get their values back however the call ends.
  const ScopeExit writeBack([&elements] {
    for (ElementRef& ref : elements) {
      if (!ref.array->isArray()) continue;
      if (Variant* target = ref.array->array().at(ref.indices.data(), ref.indices.size()))
        *target = std::move(ref.value);
    }
  });
  return runProcedure(proc, slots, me);
}

Variant Evaluator::callProcedure(Procedure& proc, std::vector<Variant>& args, ScriptObject* me) {
  if (args.size() != proc.params.size()) raise(kWrongArgCount, proc.name);
  budget_.checkStack();
  SlotStack::Scope slots(frames_.slots(), proc.locals.size());
  std::int32_t base = proc.paramBase();
  for (std::size_t i = 0; i < args.size(); ++i) {
    Variant& slot = slots[base + i];
    if (proc.params[i].byVal) slot = args[i].deref();
    else slot = std::move(args[i]);
  }
  return runProcedure(proc, slots.data(), me);
}

Variant Evaluator::callBuiltin(const Builtin& b, Expr& e, std::vector<ExprPtr>& args) {
  budget_.checkStack();  // arguments may nest calls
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
  return b.fn(interpreter().builtins_, values.args());
}

Variant Evaluator::callBoundBuiltin(Expr& e) {
  CallExpr& c = e.as<CallExpr>();
  return callBuiltin(*c.callee->as<NameExpr>().builtin, *c.callee, c.args);
}

}  // namespace clavo::vbscript
