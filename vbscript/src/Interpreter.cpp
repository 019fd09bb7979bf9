#include "Interpreter.h"

#include "Errors.h"
#include "ProcedureRef.h"
#include "RunBlock.h"
#include "ScriptParser.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

using namespace com;

thread_local Interpreter* Interpreter::running_ = nullptr;

Interpreter::Interpreter(InterpreterHost& host)
    : Evaluator(host), builtins_{*this, host_, budget_, random_, text_, objects_.token()} {}

Interpreter::~Interpreter() {
  // Objects outlive the interpreter only through outside references; they
  // refuse calls from now on, and references among them are broken.
  objects_.disown();
}

void Interpreter::run(std::unique_ptr<Program> program) {
  checkRedeclarations(*program);
  std::unique_ptr<Program> temporary;
  Program& prog = scope_.adopt(std::move(program), temporary);
  for (const std::u16string& name : prog.globals) scope_.declareVariable(name);
  for (const std::u16string& name : prog.fixedArrays) scope_.declare(name, name).fixedArray = true;

  Frame top;
  top.explicitVars = prog.optionExplicit;
  top.topTextId = prog.textId;
  CallStack::Scope scope(frames_, top);
  hoistConstants(prog.topLevel);
  execBlock(prog.topLevel);
}

// A text added to the script (ExecuteGlobal, a later script block) may not
// make a name the script has a constant (error 1041), nor declare an array
// where one is already: give bounds to an array that has them (13), or
// declare a dynamic array again (13).
void Interpreter::checkRedeclarations(const Program& prog) {
  for (const auto& s : prog.topLevel) {
    if (s->kind != StmtKind::Const) continue;
    for (const ConstItem& item : s->as<ConstStmt>().items)
      if (scope_.find(item.lower)) raise(kNameRedefined, item.lower);
  }
  for (const std::u16string& name : prog.fixedArrays)
    if (GlobalEntry* g = scope_.find(name); g && g->fixedArray) raise(kTypeMismatch, g->name);
  for (const std::u16string& name : prog.dynamicArrays)
    if (GlobalEntry* g = scope_.find(name); g && !g->proc && g->value.deref().isArray()) raise(kTypeMismatch, g->name);
}

// Execute inside a procedure: the text's statements see the procedure's
// variables (and Me) and the names they declare are the procedure's;
// its procedures and classes are the script's, as any. The text has its
// own error handling (an error ends it and goes to the Execute statement).
void Interpreter::runInProcedure(std::unique_ptr<Program> program) {
  std::unique_ptr<Program> temporary;
  Program& prog = scope_.adopt(std::move(program), temporary);
  Frame& caller = frame();
  Frame inner;
  inner.proc = caller.proc;
  inner.slots = caller.slots;
  inner.slotCount = caller.slotCount;
  inner.variables = &caller.owner();
  inner.me = caller.me;
  inner.explicitVars = caller.explicitVars || prog.optionExplicit;
  // The names the text declares are the procedure's from now on.
  for (const std::u16string& name : prog.globals) caller.owner().declared(name);
  CallStack::Scope scope(frames_, inner);
  execBlock(prog.topLevel);
}

Variant Interpreter::evaluate(std::unique_ptr<Expr> expression) {
  Frame top;
  CallStack::Scope scope(frames_, top);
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
    throw;
  }
}

// Text given to Eval or Execute that stops where an expression must go on
// is a plain syntax error (1002); the other compile errors keep their
// numbers, as they do in a whole script.
template <class F>
auto parseGiven(F&& parse) {
  try {
    return parse();
  } catch (ScriptException& ex) {
    if (ex.failure.number == kExpectedExpression) {
      ex.failure.number = kSyntaxError;
      ex.failure.description = errorText(kSyntaxError);
    }
    throw;
  }
}
}  // namespace

Variant Interpreter::evalText(std::u16string_view text) {
  return atCaller([&] {
    ExprPtr e = parseGiven([&] { return parseExpressionText(text); });
    return eval(*e);
  });
}

void Interpreter::executeText(std::u16string_view text, bool global) {
  atCaller([&] {
    auto program = std::make_unique<Program>(parseGiven([&] { return parseProgram(text); }));
    if (global || !frames_.current() || !frame().proc) run(std::move(program));
    else runInProcedure(std::move(program));
    return 0;
  });
}

Variant Interpreter::procedureRef(const std::u16string& name) {
  GlobalEntry* g = scope_.find(lowerCase(name));
  if (!g || !g->proc) raise(kInvalidCall);
  return Variant(static_cast<IDispatch*>(makeCom<ProcedureRef>(*this, objects_.token(), *g->proc).get()));
}

}  // namespace clavo::vbscript
