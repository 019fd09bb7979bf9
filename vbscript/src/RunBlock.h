#pragma once
// The statement loop of a block, inlined where blocks run most (procedure
// bodies, loop bodies, the branches of If): each statement starts with a
// clean count of temporaries, runs pending Class_Terminate calls, polls for
// a stop, and under On Error Resume Next records its error and goes on.
#include <new>
#include <stdexcept>

#include "ErrObject.h"
#include "Interpreter.h"
#include "QuickEval.h"

namespace clavo::vbscript {

// A run-time error is reported at the start of the statement that failed:
// fills in that position unless a deeper statement (in a procedure the
// statement called) already did.
inline void locate(ScriptException& ex, std::int32_t line, std::int32_t column) {
  if (ex.failure.line < 0) {
    ex.failure.line = line;
    ex.failure.column = column;
  }
}

// Runs `f`, a clause of a statement on a line of its own (ElseIf, Case,
// Loop While), with its errors placed at the clause.
template <class F>
[[gnu::always_inline]] inline auto atClause(const SourcePos& at, F&& f) {
  try {
    return f();
  } catch (ScriptException& ex) {
    locate(ex, at.line, at.column);
    throw;
  }
}

// The common statements go to functions of their own, so that they do not
// pay for the set-up of the large switch in execOther; a number computed
// into a local variable is done here.
[[gnu::always_inline]] inline Interpreter::Flow Interpreter::exec(Stmt& s) {
  if (s.kind == StmtKind::Assign) {
    AssignStmt& a = s.as<AssignStmt>();
    if (!a.appendsToTarget) {
      Expr& t = *a.target;
      Expr& v = *a.value;
      if (QuickNumber n; t.kind == ExprKind::Name && t.as<NameExpr>().cached == NameKind::Local &&
                         (v.quick ? quickBinary(frame(), v, n) : v.kind == ExprKind::Name && quickOperand(frame(), v, n))) {
        n.storeIn(frame().local(t.as<NameExpr>().slot).deref());
        return Flow::Normal;
      }
      return execAssign(a);
    }
  }
  if (s.kind == StmtKind::If) return execIf(s.as<IfStmt>());
  return execOther(s);
}

// Inlined where blocks run most: procedure bodies, loop bodies and the
// branches of If.
[[gnu::always_inline]] inline Interpreter::Flow Interpreter::runBlock(Block& block) {
  for (auto& sp : block) {
    Stmt& s = *sp;
    budget_.startStatement();
    if (objects_.pending()) [[unlikely]] runTerminators();
    Flow flow;
    try {
      try {
        budget_.poll();
        flow = exec(s);
      } catch (const std::bad_alloc&) {
        raise(kOutOfMemory);
      } catch (const std::length_error&) {
        raise(kOutOfMemory);
      }
    } catch (ScriptException& ex) {
      if (!frame().resumeNext || ex.failure.interrupted) {
        locate(ex, s.line, s.column);
        throw;
      }
      err_->set(ex.failure);
      if (s.kind == StmtKind::For && !ex.failure.atNext) [[unlikely]] {
        Flow f = forNotInitialized(s.as<ForStmt>());
        if (f != Flow::Normal) return f;
      }
      continue;
    }
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

// The condition of a loop (While, Do While, Loop Until).
inline bool Interpreter::loopCondition(Expr& e) {
  if (bool holds; quickCondition(frame(), e, holds)) return holds;
  return isTrue(eval(e));
}

}  // namespace clavo::vbscript
