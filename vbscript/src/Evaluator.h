#pragma once
// Expressions: names, operators, calls of script procedures and built-ins,
// members of objects (script objects directly, others through IDispatch),
// array elements and assignment targets. The evaluator holds the parts of
// the interpreter that derives from it: the call frames, the run budget,
// the global scope, the object registry and the random numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "Ast.h"
#include "CallStack.h"
#include "Elements.h"
#include "ErrObject.h"
#include "GlobalScope.h"
#include "InterpreterHost.h"
#include "ObjectRegistry.h"
#include "QuickEval.h"
#include "RandomNumbers.h"
#include "RunBudget.h"
#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

class Interpreter;
class ScriptObject;
struct Builtin;

class Evaluator {
 public:
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Calls a procedure with arguments in source order; VT_BYREF arguments
  // let the procedure write back.
  Variant callProcedure(Procedure& proc, std::vector<Variant>& args, ScriptObject* me = nullptr);
  // A member of a script object: a field or a method, by lower-case name
  // (empty: the default member). `allowPrivate` for calls through Me.
  Variant invokeObjectMember(ScriptObject& object, const std::u16string& lowerName, std::uint16_t flags,
                             std::vector<Variant>& args, bool allowPrivate);
  // The default value of an object of this interpreter into `value`; false
  // for any other object.
  bool ownDefaultValue(const Variant& object, Variant& value);

 protected:
  explicit Evaluator(InterpreterHost& host);

  Variant eval(Expr& e);
  // The general path, which counts a text or array the value is.
  Variant evalCharged(Expr& e);
  // eval where calls of script procedures are common (operands of
  // operators, values of assignments).
  inline Variant evalOperand(Expr& e);
  // A call of a script procedure as a value: a text or array it gives is a
  // new copy, counted as eval counts it.
  inline Variant callCharged(Expr& call, Procedure& proc);
  // A call of a script procedure outside any object (callWith made for no
  // object).
  Variant callKnown(Expr& call, Procedure& proc);
  Variant callNamed(Expr& nameExpr, std::vector<ExprPtr>& args, bool asStatement, bool hasParens);
  Variant evalCall(Expr& e, bool asStatement);
  std::vector<Variant> evalArgs(std::vector<ExprPtr>& args);
  void assign(Expr& target, Variant value, bool isSet);
  Variant* assignableArray(Expr& callee);
  // The variable a name node stands for in the current frame (see
  // GlobalScope::resolve); a resolved local straight away.
  Variant* variableSlot(Expr& nameExpr, bool create) {
    NameExpr& n = nameExpr.as<NameExpr>();
    if (n.cached == NameKind::Local) [[likely]] return &frames_.local(n.slot);
    return scope_.resolve(nameExpr, frame(), create);
  }
  Frame& frame() const { return *frames_.current(); }

  // The run budget comes first: the statement loop and the evaluation of
  // expressions call into it at the evaluator's own address, which keeps
  // no register busy.
  RunBudget budget_;
  CallStack frames_;
  InterpreterHost& host_;
  GlobalScope scope_;
  ObjectRegistry objects_;
  RandomNumbers random_;
  ComPtr<ErrObject> err_;

 private:
  // The interpreter this evaluator is the base of: it runs procedure
  // bodies and owns the objects the evaluator makes (Interpreter.h).
  inline Interpreter& interpreter();

  Variant evalNode(Expr& e);
  Variant evalName(Expr& e);
  Variant evalMember(Expr& e);
  void evalIndices(std::vector<ExprPtr>& args, ArgValues& out);

  // Calls (Calls.cpp).
  Variant callUser(Procedure& proc, std::vector<ExprPtr>& args, ScriptObject* me = nullptr);
  inline Variant callWith(Procedure& proc, std::vector<ExprPtr>& args, ScriptObject* me);
  inline bool bindByRef(Expr& arg, Variant& slot);
  Variant* elementArray(Expr& arg);
  Variant callWithElements(Procedure& proc, std::vector<ExprPtr>& args, std::size_t from, Variant* params,
                           Variant* slots, ScriptObject* me);
  // Runs a procedure whose slots are filled in (arguments in place).
  inline Variant runProcedure(Procedure& proc, Variant* slots, ScriptObject* me);
  Variant callBuiltin(const Builtin& b, Expr& e, std::vector<ExprPtr>& args);
  // A call whose callee is a name bound to a built-in.
  Variant callBoundBuiltin(Expr& call);

  // Objects (Members.cpp).
  Variant newObject(Expr& e);
  bool declaresVariable(const Expr& newExpr);
  void refuseEmptyIndex(const Variant& object, const std::u16string& lowerName);
  // Member `name` of an object (its default member when empty): objects of
  // this interpreter directly, others through IDispatch.
  Variant memberOf(const Variant& object, const std::u16string& name, std::uint16_t flags,
                   std::vector<Variant>& args, const std::u16string& detail);
  // The same for an object of this interpreter (a script object, a
  // built-in object, a procedure reference): true when it is one.
  inline bool ownMember(const Variant& object, const std::u16string& name, std::uint16_t flags,
                        std::vector<Variant>& args, const std::u16string& detail, Variant& result);
  void putMember(const Variant& object, const std::u16string& name, bool isSet, std::vector<Variant>& args,
                 Variant value, const std::u16string& detail);
  Variant withObject();
  Variant evalObjectOf(Expr& objectExpr);
  // Makes the value of `objectExpr` an object to call (error 424 for
  // anything else).
  inline void makeCallable(Variant& v, const Expr& objectExpr) const;
  void makeCallableOther(Variant& v, const Expr& objectExpr) const;
};

[[gnu::always_inline]] inline Variant Evaluator::callCharged(Expr& call, Procedure& proc) {
  Variant r = callKnown(call, proc);
  budget_.chargeValue(r);
  return r;
}

// Inline for the common case, an object with IDispatch.
[[gnu::always_inline]] inline void Evaluator::makeCallable(Variant& v, const Expr& objectExpr) const {
  if (v.vt() != com::VT_DISPATCH || !v.unknownPtr()) [[unlikely]] makeCallableOther(v, objectExpr);
}

// Calls of known script procedures go straight to the call, and an operator
// that is not quick straight to the general path.
[[gnu::always_inline]] inline Variant Evaluator::evalOperand(Expr& e) {
  if (e.kind == ExprKind::Call) {
    if (Procedure* proc = knownProcedure(e)) return callCharged(e, *proc);
  } else if (e.kind == ExprKind::Binary && !e.quick) {
    return evalCharged(e);
  }
  return eval(e);
}

}  // namespace clavo::vbscript
