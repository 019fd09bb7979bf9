#pragma once
// Runs parsed programs: their statements, On Error, the text Eval and
// Execute run, and the calls the engine makes for the host. Expressions,
// calls and the interpreter's parts belong to the Evaluator it derives from.
#include <memory>
#include <string>
#include <string_view>

#include "Ast.h"
#include "BuiltinContext.h"
#include "Evaluator.h"

namespace clavo::vbscript {

class Interpreter final : public Evaluator {
 public:
  explicit Interpreter(InterpreterHost& host);
  ~Interpreter();

  // Declares the program's procedures and globals, then runs its top-level
  // statements. The program is kept: its procedures stay callable.
  void run(std::unique_ptr<Program> program);
  Variant evaluate(std::unique_ptr<Expr> expression);

  // Eval: one expression evaluated in the scope of the running code.
  Variant evalText(std::u16string_view text);
  // ExecuteGlobal (`global`) and Execute: statements (and procedures). The
  // statements run at global scope, or for Execute inside a procedure in
  // the procedure's scope; procedures are the script's.
  void executeText(std::u16string_view text, bool global);
  // GetRef: the global procedure of that name as an object (error 5 when
  // there is none).
  Variant procedureRef(const std::u16string& name);

  InterpreterHost& host() { return host_; }
  RunBudget& budget() { return budget_; }
  GlobalScope& globals() { return scope_; }
  ObjectRegistry& objects() { return objects_; }

  // The interpreter whose script code runs innermost on this thread, or
  // null. Conversions reach the default value of its own objects directly
  // (ownDefaultValue), so that an error there is the script's own error at
  // its own statement, not one reported apart by a call through IDispatch.
  static Interpreter* running() { return running_; }
  // Makes an interpreter the running one until the scope ends.
  class RunningScope {
   public:
    explicit RunningScope(Interpreter& in) : saved_(running_) { running_ = &in; }
    ~RunningScope() { running_ = saved_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

   private:
    Interpreter* saved_;
  };

 private:
  friend class Evaluator;  // runs procedure bodies, hands built-ins their context
  enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

  void runInProcedure(std::unique_ptr<Program> program);
  void checkRedeclarations(const Program& prog);
  // The Class_Terminate calls due, at the start of a statement. Out of
  // line and rare: the statement loop keeps no registers for them.
  [[gnu::cold, gnu::noinline]] void runTerminators() { objects_.runPending(); }

  // Statements (Statements.cpp).
  Flow execBlock(Block& block);
  inline Flow runBlock(Block& block);  // RunBlock.h
  inline Flow exec(Stmt& s);           // RunBlock.h
  Flow execAssign(AssignStmt& s);
  Flow execIf(IfStmt& s);
  Flow execOther(Stmt& s);
  bool conditionHolds(Expr& condition);
  inline bool loopCondition(Expr& e);  // RunBlock.h
  void pollLoop(const Block& body);
  [[gnu::noinline]] double counterAtNext(const Variant& counter);
  Flow execFor(ForStmt& s);
  [[gnu::cold, gnu::noinline]] Flow forNotInitialized(ForStmt& s);
  Flow execForEach(ForEachStmt& s);
  Flow execForEachObject(ForEachStmt& s, const Variant& collection);
  Flow execDo(DoStmt& s);
  Flow execSelect(SelectStmt& s);
  void execConst(ConstStmt& s);
  void hoistConstants(Block& block);
  void execDim(DimStmt& s);
  void execReDim(ReDimStmt& s);
  Variant* redimTarget(Expr& target);
  void execErase(EraseStmt& s);
  void execCallStatement(CallStmt& s);
  bool callsBuiltin(Expr& callee);
  void refuseValueOnly(Expr& callee);
  bool isFixedArray(const Expr& nameExpr);
  bool isFixedVariable(const Variant* variable);

  // This interpreter's Eval, Execute and GetRef, for the built-ins.
  struct Text final : ScriptText {
    explicit Text(Interpreter& in) : in(in) {}
    Variant evalText(std::u16string_view text) override { return in.evalText(text); }
    void executeText(std::u16string_view text, bool global) override { in.executeText(text, global); }
    Variant procedureRef(const std::u16string& name) override { return in.procedureRef(name); }
    Interpreter& in;
  };
  Text text_{*this};
  BuiltinContext builtins_;
  static thread_local Interpreter* running_;
};

inline Interpreter& Evaluator::interpreter() { return static_cast<Interpreter&>(*this); }

}  // namespace clavo::vbscript
