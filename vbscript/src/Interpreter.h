#pragma once
// Runs parsed programs: global and local variables, procedure calls with
// ByRef/ByVal arguments, statements, On Error, late-bound calls to host
// objects, and the run-time budget.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Ast.h"
#include "Errors.h"
#include "SlotStack.h"
#include "Watchdog.h"
#include "clavo/com/Dispatch.h"
#include "clavo/script/ScriptEngine.h"

namespace clavo::vbscript {

using com::ComPtr;
using com::IDispatch;
using com::Variant;

// What the interpreter needs of the engine that hosts it.
class InterpreterHost {
 public:
  virtual ~InterpreterHost() = default;
  // The object of a visible named item (name in lower case), or null.
  virtual ComPtr<IDispatch> namedItem(const std::u16string& lowerName) = 0;
  // An item with global members that knows `name`: its object and DISPID.
  virtual bool findGlobalMember(const std::u16string& name, ComPtr<IDispatch>& object,
                                com::DISPID& id) = 0;
  virtual ComPtr<script::ScriptDialogs> dialogs() = 0;
  // Runs script code for a caller outside the script (the host calling a
  // method of a script object): budget, and errors reported to the site.
  virtual com::HRESULT runScript(const std::function<void()>& body, com::ExcepInfo* excepInfo) = 0;
};

struct GlobalEntry {
  std::u16string name;
  Variant value;
  Procedure* proc = nullptr;
  bool isConst = false;
  bool fixedArray = false;  // declared Dim a(n): ReDim refused, Erase empties
};

class ErrObject;
class ScriptObject;
struct QuickNumber;

class Interpreter {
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

  GlobalEntry* findGlobal(const std::u16string& lowerName);
  std::size_t globalCount() const { return globals_.size(); }
  GlobalEntry& globalAt(std::size_t index) { return globals_[index]; }
  std::size_t globalIndex(const GlobalEntry* entry) const;
  // Calls a procedure with arguments in source order; VT_BYREF arguments
  // let the procedure write back.
  Variant callProcedure(Procedure& proc, std::vector<Variant>& args, ScriptObject* me = nullptr);
  // A member of a script object: a field or a method, by lower-case name
  // (empty: the default member). `allowPrivate` for calls through Me.
  Variant invokeObjectMember(ScriptObject& object, const std::u16string& lowerName, std::uint16_t flags,
                             std::vector<Variant>& args, bool allowPrivate);

  // The limits of the current call from the host: its run-time budget
  // (zero: none), which a watchdog enforces by raising the interrupt flag,
  // and the ceiling on script values in bytes (zero: none). endCall
  // disarms the watchdog.
  void startCall(std::chrono::milliseconds budget, std::size_t memoryCeiling);
  void endCall() { watchdog_.disarm(); }
  // The request to stop, from another thread or the watchdog.
  void requestInterrupt() { interrupt_.store(true); }
  void clearInterrupt() { interrupt_.store(false); }
  // Stops the script with the budget error when the flag is up: called at
  // every statement, every turn of a loop without statements, and in the
  // loops of long built-ins.
  void poll() {
    if (interrupt_.load(std::memory_order_relaxed)) [[unlikely]] stopScript();
  }
  // Accounts for `bytes` of new script values; error 7 "Out of memory"
  // when the values would pass the ceiling.
  void charge(std::size_t bytes) {
    memoryEstimate_ += bytes;
    statementBytes_ += bytes;
    if (memoryCeiling_ != 0 && memoryEstimate_ > memoryCeiling_) [[unlikely]] chargePastCeiling(bytes);
  }
  void chargeValue(const Variant& v) {
    if (v.isString()) charge(textBytes(v.str().size()));
    else if (v.isArray()) [[unlikely]] charge(valueBytes(v));
  }
  // Error 7 unless `bytes` more would stay under the ceiling; counts
  // nothing (for built-ins that check before building what eval counts).
  void ensureRoom(std::size_t bytes);
  // Bytes held by a value: its text, or its array with the elements' own.
  static std::size_t valueBytes(const Variant& v);
  static constexpr std::size_t textBytes(std::size_t units) { return (units + 1) * sizeof(char16_t); }

  InterpreterHost& host() { return host_; }
  // GetRef: the global procedure of that name as an object (error 5 when
  // there is none).
  Variant procedureRef(const std::u16string& name);
  // A new regular expression object (New RegExp, CreateObject).
  Variant newRegExpObject();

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
  // The default value of an object of this interpreter into `value`; false
  // for any other object.
  bool ownDefaultValue(const Variant& object, Variant& value);
  // Class_Terminate of an object whose last reference is going: run at
  // once when no script runs, else queued (with that reference) and run at
  // the next statement, where no statement holds parts of the script's
  // values. Errors go to the site.
  void terminate(ScriptObject* object);
  void runPendingTerminators() { runTerminators(); }
  // Runs Class_Terminate of every object still alive (engine close or reset).
  void terminateObjects();
  void rememberObject(ScriptObject* object) { objects_.insert(object); }
  void forgetObject(ScriptObject* object);
  ErrObject& err() { return *err_; }
  ComPtr<IDispatch> errDispatch() const;
  // Random numbers (Rnd, Randomize).
  double nextRandom(double arg);
  void randomize(double seed);
  void randomizeFromTimer();

 private:
  struct Frame;
  enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

  // Texts (Interpreter.cpp).
  GlobalEntry& declareGlobal(const std::u16string& lower, const std::u16string& name);
  // Declares a text's procedures and classes; the text is kept while they
  // may be called, else handed to `temporary`.
  Program& declareProcedures(std::unique_ptr<Program> program, std::unique_ptr<Program>& temporary);
  void runInProcedure(std::unique_ptr<Program> program);

  // Statements (Interpreter.cpp).
  Flow execBlock(Block& block);
  inline Flow runBlock(Block& block);  // RunBlock.h
  inline Flow exec(Stmt& s);  // RunBlock.h
  Flow execAssign(AssignStmt& s);
  Flow execIf(IfStmt& s);
  Flow execOther(Stmt& s);
  bool conditionHolds(Expr& condition);
  void pollLoop(const Block& body);
  Flow execFor(ForStmt& s);
  Flow execForEach(ForEachStmt& s);
  Flow execForEachObject(ForEachStmt& s, const Variant& collection);
  Flow execDo(DoStmt& s);
  Flow execSelect(SelectStmt& s);
  void execConst(ConstStmt& s);
  void execDim(DimStmt& s);
  void execReDim(ReDimStmt& s);
  void execErase(EraseStmt& s);
  void execCallStatement(CallStmt& s);
  [[noreturn]] void stopScript();
  void runTerminators();
  void runTerminator(ScriptObject* object);
  std::size_t census() const;
  void chargePastCeiling(std::size_t bytes);

  // Expressions and names (Evaluate.cpp).
  Variant eval(Expr& e);
  Variant evalCharged(Expr& e);
  // A call of a script procedure outside any object (callWith made for no
  // object).
  Variant callKnown(Expr& call, Procedure& proc);
  // Inline in QuickEval.h.
  inline Procedure* knownProcedure(Expr& call);
  inline Variant callCharged(Expr& call, Procedure& proc);
  inline Variant evalOperand(Expr& e);
  void settleQuick(Expr& e);
  Variant evalNode(Expr& e);
  void chargeArray(const std::vector<com::ArrayBound>& bounds);
  Variant evalName(Expr& e);
  Variant evalCall(Expr& e, bool asStatement);
  Variant evalMember(Expr& e);
  Variant callNamed(Expr& nameExpr, std::vector<ExprPtr>& args, bool asStatement, bool hasParens);
  Variant callUser(Procedure& proc, std::vector<ExprPtr>& args, ScriptObject* me = nullptr);
  inline Variant callWith(Procedure& proc, std::vector<ExprPtr>& args, ScriptObject* me);  // Calls.cpp
  inline bool bindByRef(Expr& arg, Variant& slot);  // Calls.cpp
  Variant* elementArray(Expr& arg);
  Variant callWithElements(Procedure& proc, std::vector<ExprPtr>& args, std::size_t from, Variant* params,
                           Variant* slots, ScriptObject* me);
  Variant callBuiltin(const Builtin& b, Expr& e, std::vector<ExprPtr>& args);
  // A call whose callee is a name bound to a built-in.
  Variant callBoundBuiltin(Expr& call);
  // Whether a name node still calls the built-in it found before. A global
  // of the built-in's name declared since (by ExecuteGlobal or code added
  // later) comes first in the lookup: the node forgets the built-in and is
  // resolved again.
  bool boundToBuiltin(Expr& node) {
    if (node.kind != ExprKind::Name) return false;
    NameExpr& name = node.as<NameExpr>();
    if (name.cached != NameKind::Builtin) return false;
    if (shadowedBuiltins_.empty() ||
        std::find(shadowedBuiltins_.begin(), shadowedBuiltins_.end(), name.builtin) == shadowedBuiltins_.end())
        [[likely]]
      return true;
    name.cached = NameKind::Unresolved;
    name.builtin = nullptr;
    return false;
  }
  Variant newObject(Expr& e);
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
  std::vector<Variant> evalArgs(std::vector<ExprPtr>& args);
  // Values of an element's indices, added in order: up to eight live on
  // the stack, so that a(i) allocates nothing.
  class ArgValues {
   public:
    explicit ArgValues(std::size_t count) {
      if (count > kInline) large_.reserve(count);
    }
    ~ArgValues() {
      for (std::size_t i = 0; i < small_; ++i) data()[i].~Variant();
    }
    ArgValues(const ArgValues&) = delete;
    ArgValues& operator=(const ArgValues&) = delete;
    void push(Variant&& v) {
      if (large_.capacity() > 0) large_.push_back(std::move(v));
      else new (&data()[small_++]) Variant(std::move(v));
    }
    Variant* data() { return large_.capacity() > 0 ? large_.data() : reinterpret_cast<Variant*>(inline_); }
    std::size_t size() const { return large_.capacity() > 0 ? large_.size() : small_; }
    std::vector<Variant> take() {
      return std::vector<Variant>(std::make_move_iterator(data()), std::make_move_iterator(data() + size()));
    }

   private:
    static constexpr std::size_t kInline = 8;
    alignas(Variant) unsigned char inline_[kInline * sizeof(Variant)];
    std::size_t small_ = 0;
    std::vector<Variant> large_;
  };
  void evalIndices(std::vector<ExprPtr>& args, ArgValues& out);
  // Both inline in Frame.h.
  inline Variant* variableSlot(Expr& nameExpr, bool create);
  inline Variant& localSlot(std::int32_t slot);
  // The value of a literal or of a resolved variable where it lies, without
  // a copy; null for what must be evaluated. Reading it runs no code.
  inline const Variant* peek(Expr& e);  // QuickEval.h
  static bool peekable(const Expr& e) {
    if (e.kind == ExprKind::Literal) return true;
    if (e.kind != ExprKind::Name) return false;
    const NameExpr& n = e.as<NameExpr>();
    return n.cached == NameKind::Local || (n.cached == NameKind::Global && !n.global->proc);
  }
  Variant* resolveSlot(Expr& nameExpr, bool create);
  // Numbers on literals and variables, without the general path (inline in
  // QuickEval.h).
  inline Variant* quickElement(Expr& e);
  inline bool quickOperand(Expr& e, QuickNumber& out);
  template <int Depth>
  inline bool quickNumber(Expr& e, QuickNumber& out);
  // A quick operator (Expr::quick) through its plan, chosen on first use.
  inline bool quickBinary(Expr& e, QuickNumber& out);
  bool quickFirst(Expr& e, QuickNumber& out);
  // Any other operand of a quick operator, the general quick way.
  bool quickOther(Expr& e, QuickNumber& out);
  inline bool quickCondition(Expr& e, bool& holds);
  inline bool loopCondition(Expr& e);
  Variant withObject();
  void assign(Expr& target, Variant value, bool isSet);
  Variant indexArray(const Variant& array, std::vector<Variant>& indices, const Expr& at);
  Variant& arrayElement(Variant& array, std::vector<Variant>& indices, const Expr& at) {
    return arrayElement(array, indices.data(), indices.size(), at);
  }
  Variant& arrayElement(Variant& array, const Variant* indices, std::size_t count, const Expr& at);
  Variant evalObjectOf(Expr& objectExpr);
  // Makes the value of `objectExpr` an object to call (error 424 for
  // anything else).
  inline void makeCallable(Variant& v, const Expr& objectExpr) const;
  void makeCallableOther(Variant& v, const Expr& objectExpr) const;
  std::u16string describe(const Expr& e) const;
  bool isFixedArray(const Expr& nameExpr) const;

  // Runs a procedure whose slots are filled in (arguments in place).
  inline Variant runProcedure(Procedure& proc, Variant* slots, ScriptObject* me);  // Calls.cpp
  SlotStack slots_;

  InterpreterHost& host_;
  std::vector<std::unique_ptr<Program>> programs_;
  std::deque<GlobalEntry> globals_;
  std::unordered_map<std::u16string, ClassDef*> classes_;
  // Script objects hold a weak handle: they refuse calls once the
  // interpreter is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Live script objects, so that cycles among them (Set a.Other = a) are
  // broken when the interpreter goes.
  std::unordered_set<ScriptObject*> objects_;
  std::unordered_map<std::u16string, GlobalEntry*> globalIndex_;
  // Built-ins whose name a global has taken (see boundToBuiltin); a
  // script takes few, if any.
  std::vector<const Builtin*> shadowedBuiltins_;
  std::vector<ComPtr<IDispatch>> terminating_;  // objects whose Class_Terminate is due
  // Makes a frame the current one until the scope ends, also on errors;
  // the frame keeps a link to its caller's.
  struct FrameScope {
    FrameScope(Interpreter& in, Frame& frame);
    ~FrameScope() { in_.frame_ = saved_; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    Interpreter& in_;
    Frame* saved_;
  };
  Frame* frame_ = nullptr;
  int depth_ = 0;
  ComPtr<ErrObject> err_;

  std::atomic<bool> interrupt_{false};
  WatchdogArm watchdog_;
  // Memory: an upper estimate of the bytes of script values, corrected by
  // a census of every reachable value whenever it passes the ceiling, and
  // the bytes made by the running statement (temporaries the census cannot
  // see).
  std::size_t memoryCeiling_ = 0;
  std::size_t memoryEstimate_ = 0;
  std::size_t statementBytes_ = 0;
  // The lowest stack address script code may use: deep recursion of calls
  // and expressions stops with error 28 well before the stack runs out.
  const char* stackLimit_ = nullptr;
  void checkStack() const {
    if (static_cast<const char*>(__builtin_frame_address(0)) < stackLimit_) [[unlikely]] raise(kOutOfStack);
  }
  // Room for script code when it does not run on its own large stack.
  static constexpr std::ptrdiff_t kStackBudget = 2 << 20;
  static thread_local Interpreter* running_;
  std::uint32_t rndSeed_ = 0x50000;
  float lastRandom_ = 0;

  friend class ErrObject;
  friend struct BuiltinAccess;
  friend struct QuickPlan;
};

// Maximum depth of nested procedure calls before error 28.
inline constexpr int kMaxCallDepth = 10000;

}  // namespace clavo::vbscript
