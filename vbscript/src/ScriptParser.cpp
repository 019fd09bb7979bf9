// Statements, blocks and procedures; the entry points of the parser.
#include "ParserImpl.h"

namespace clavo::vbscript {
namespace detail {

// A linear search with an exact comparison, so the word must already be lowercase, like the list.
bool isReserved(std::u16string_view w) {
  static const std::array<std::u16string_view, 45> words = {
      u"and",   u"byref",   u"byval",   u"call",    u"case",   u"class",  u"const",  u"dim",
      u"do",    u"each",    u"else",    u"elseif",  u"empty",  u"end",    u"eqv",    u"erase",
      u"exit",  u"false",   u"for",     u"function", u"if",    u"imp",    u"in",     u"is",
      u"loop",  u"mod",     u"new",     u"next",    u"not",    u"nothing", u"null",  u"on",
      u"or",    u"preserve", u"redim",  u"select",  u"set",    u"sub",    u"then",   u"to",
      u"true",  u"wend",    u"while",   u"with",    u"xor"};
  return std::find(words.begin(), words.end(), w) != words.end();
}

// prog_ points at this local Program while parsing, so procedures, classes and globals met at any
// depth are added to it.
Program Parser::program() {
  Program prog;
  prog_ = &prog;
  skipSeparators();
  bool first = true;
  while (!at(Tok::End)) {
    if (isWord(u"option")) {
      // Option Explicit comes before anything else.
      if (!first) fail(kExpectedStatement);
      next();
      expectWord(u"explicit", kSyntaxError);
      prog.optionExplicit = true;
      endStatement();
    } else if (startsProcedure()) {
      parseProcedure();
    } else if (isWord(u"class")) {
      parseClass();
    } else {
      // A stray End, Loop, Next or the like at script level reports the terminator error, not a
      // generic one.
      if (isTerminator(keyword(cur()))) unexpectedTerminator();
      parseStatementInto(prog.topLevel);
    }
    first = false;
    skipSeparators();
  }
  return prog;
}

// Separators may surround the expression; anything else after it, as in "1 2", fails.
ExprPtr Parser::expressionOnly() {
  skipSeparators();
  ExprPtr e = expression();
  skipSeparators();
  if (!at(Tok::End)) fail(kExpectedEndOfStatement);
  return e;
}

// owner is null for a procedure at script level and the class for a method; the finished procedure
// goes to the matching list only after its End line parses.
void Parser::parseProcedure(ClassDef* owner) {
  auto proc = std::make_unique<Procedure>();
  proc->owner = owner;
  if (isWord(u"public") || isWord(u"private")) {
    proc->isPublic = isWord(u"public");
    next();
  }
  if (isWord(u"default")) {
    // Default is accepted only on a Public method of a class; a script-level or Private one fails.
    if (!owner || !proc->isPublic) fail(kSyntaxError);
    proc->isDefault = true;
    next();
  }
  proc->line = cur().line;
  if (isWord(u"property")) {
    if (!owner) fail(kSyntaxError);
    next();
    if (isWord(u"get")) proc->kind = ProcKind::PropertyGet;
    else if (isWord(u"let")) proc->kind = ProcKind::PropertyLet;
    else if (isWord(u"set")) proc->kind = ProcKind::PropertySet;
    else fail(kExpectedLetSetGet);
  } else {
    proc->kind = isWord(u"function") ? ProcKind::Function : ProcKind::Sub;
  }
  // Function and Property Get return a value; they get a result slot below.
  proc->isFunction = proc->kind == ProcKind::Function || proc->kind == ProcKind::PropertyGet;
  next();
  proc->name = std::u16string(identifier(&proc->lower));
  if (owner) {
    // In a class a name may be shared only by Property procedures of different kinds: Property Get
    // X with Property Let X passes, while two Property Get X, or Sub X with Property Get X, fail.
    // This relies on the Property kinds coming last in ProcKind.
    for (const auto& other : owner->methods)
      if (other->lower == proc->lower && (other->kind == proc->kind || !(other->kind >= ProcKind::PropertyGet && proc->kind >= ProcKind::PropertyGet)))
        raiseCompile(kNameRedefined, proc->line, 0);
  } else {
    // A script's procedure of the same name as an earlier one replaces it.
    std::erase_if(prog_->procedures, [&](const auto& other) { return other->lower == proc->lower; });
    // A procedure may not take the name of a script-level variable already declared; declare()
    // checks the opposite order.
    for (const auto& global : prog_->globals)
      if (global == proc->lower) raiseCompile(kNameRedefined, proc->line, 0);
  }
  // The procedure's own name is its first local, the result slot, so a parameter of the same name
  // fails below.
  if (proc->isFunction) proc->locals.push_back(proc->lower);
  const bool hasParameterList = at(Tok::LParen);
  if (hasParameterList) {
    next();
    while (!at(Tok::RParen)) {
      Procedure::Param param;
      if (isWord(u"byval")) { param.byVal = true; next(); }
      else if (isWord(u"byref")) next();
      param.name = std::u16string(identifier(&param.lower));
      // "a()" marks an array parameter; the parentheses are only skipped.
      if (at(Tok::LParen)) { next(); expect(Tok::RParen, kExpectedRParen); }
      if (proc->findLocal(param.lower) >= 0) fail(kNameRedefined);
      proc->locals.push_back(param.lower);
      proc->params.push_back(std::move(param));
      if (!at(Tok::Comma)) break;
      next();
    }
    expect(Tok::RParen, kExpectedRParen);
  }
  // A statement may follow the parameter list on the header's line.
  if (!endsStatement() && !(hasParameterList && startsStatement())) fail(kExpectedEndOfStatement);
  // The body's loops are its own (a Sub inside a loop at script level).
  const int forDepth = forDepth_, doDepth = doDepth_;
  forDepth_ = doDepth_ = 0;
  // declare() and Exit checks now refer to this procedure.
  proc_ = proc.get();
  proc->body = block();
  proc_ = nullptr;
  forDepth_ = forDepth;
  doDepth_ = doDepth;
  expectWord(u"end", kExpectedEnd);
  switch (proc->kind) {
    case ProcKind::Sub: expectWord(u"sub", kExpectedSub); break;
    case ProcKind::Function: expectWord(u"function", kExpectedFunction); break;
    // The three Property kinds all close with End Property.
    default: expectWord(u"property", kExpectedProperty); break;
  }
  endStatement();
  if (owner) owner->methods.push_back(std::move(proc));
  else prog_->procedures.push_back(std::move(proc));
}

// Parses "Class Name" up to End Class, taking each line as either a method (handed to
// parseProcedure) or a field declaration.
void Parser::parseClass() {
  next();
  auto cls = std::make_unique<ClassDef>();
  cls->name = std::u16string(identifier(&cls->lower));
  // Two classes of one name fail; case is ignored since the lowercase names are compared.
  for (const auto& other : prog_->classes)
    if (other->lower == cls->lower) fail(kNameRedefined);
  endStatement();
  for (;;) {
    skipSeparators();
    // End of text also stops the loop; the expectWord below then reports the missing End.
    if (at(Tok::End) || isWord(u"end")) break;
    // n counts the modifier words before the procedure keyword: "Public Default Function" gives 2,
    // "Private Sub" 1, "Sub" 0.
    std::size_t n = (isWord(u"public") || isWord(u"private")) ? 1 : 0;
    if (n && peekWord(1, u"default")) n = 2;
    if (peekWord(n, u"sub") || peekWord(n, u"function") || peekWord(n, u"property") ||
        (n == 0 && (isWord(u"sub") || isWord(u"function") || isWord(u"property")))) {
      parseProcedure(cls.get());
      continue;
    }
    // Fields: Public a, b(3) / Private c / Dim d
    bool isPublic = !isWord(u"private");
    if (isWord(u"public") || isWord(u"private") || isWord(u"dim")) next();
    else fail(kExpectedStatement);
    commaSeparated([&] {
      ClassDef::Field field;
      field.isPublic = isPublic;
      field.name = std::u16string(identifier(&field.lower));
      if (cls->findField(field.lower) >= 0) fail(kNameRedefined);
      if (at(Tok::LParen)) {
        next();
        field.isArray = true;
        while (!at(Tok::RParen)) {
          if (!at(Tok::Number)) fail(kExpectedInteger);
          const com::Variant& v = cur().value;
          // Bounds must be non-negative integer literals lexed as VT_I2 or VT_I4; any other number
          // maps to -1 and fails. "b(3)" stores 3.
          std::int32_t upper = v.vt() == com::VT_I2 ? v.i2() : v.vt() == com::VT_I4 ? v.i4() : -1;
          if (upper < 0) fail(kExpectedInteger);
          next();
          field.bounds.push_back(upper);
          if (!at(Tok::Comma)) break;
          next();
        }
        expect(Tok::RParen, kExpectedRParen);
      }
      cls->fields.push_back(std::move(field));
    });
    endStatement();
  }
  expectWord(u"end", kExpectedEnd);
  expectWord(u"class", kExpectedClass);
  endStatement();
  prog_->classes.push_back(std::move(cls));
}

// Adds a variable or constant name to the current procedure's locals, or to the script's globals
// outside a procedure, failing on a name already taken there.
void Parser::declare(const std::u16string& lower, const Token& at) {
  // A name is declared once per procedure (its parameters and result
  // included) or once among a text's globals and procedures.
  std::vector<std::u16string>& names = proc_ ? proc_->locals : prog_->globals;
  bool taken = std::find(names.begin(), names.end(), lower) != names.end();
  // At script level procedure names count too, so "Dim F" after "Sub F" fails.
  if (!proc_)
    for (const auto& p : prog_->procedures) taken = taken || p->lower == lower;
  if (taken) raiseCompile(kNameRedefined, at.line, at.column);
  names.push_back(lower);
}

// Parses statements until the end of the text or a terminator word, which is left unconsumed for
// the caller's expectWord.
Block Parser::block() {
  Nest nest(*this);
  Block b;
  for (;;) {
    skipSeparators();
    if (at(Tok::End)) return b;
    if (isTerminator(keyword(cur()))) return b;
    if (startsProcedure()) {
      // A Sub or Function in a block of the script's own code (an If, a
      // loop) is declared for the whole script; in a procedure it is an
      // error.
      if (proc_) fail(kSyntaxError);
      parseProcedure();
      continue;
    }
    parseStatementInto(b);
  }
}

// statement() returns null for Stop, which leaves no node.
void Parser::parseStatementInto(Block& b) {
  auto s = statement();
  if (s) b.push_back(std::move(s));
}

template <class P>
std::unique_ptr<Stmt> Parser::make(StmtKind kind, const Token& at, P payload) {
  return std::make_unique<Stmt>(kind, at.line, at.column, std::move(payload));
}

// Tells whether a statement can start at the current token: a leading dot, any name that is not
// reserved, or one of the reserved words that open statements. Callers use it to let a statement
// follow a parameter list or Case values on the same line.
bool Parser::startsStatement() const {
  static const std::array<std::u16string_view, 14> statementWords = {
      u"call", u"const", u"dim", u"do", u"erase", u"exit", u"for", u"if", u"on", u"redim", u"select", u"set",
      u"while", u"with"};
  if (at(Tok::Dot)) return true;
  if (!at(Tok::Name)) return false;
  std::u16string_view w = keyword(cur());
  return !isReserved(w) || std::find(statementWords.begin(), statementWords.end(), w) != statementWords.end();
}

std::unique_ptr<Stmt> Parser::statement() {
  const Token& start = cur();
  if (at(Tok::Dot)) return assignOrCall(start, false);
  if (!at(Tok::Name)) fail(kExpectedStatement);
  const std::u16string_view w = keyword(start);
  if (w == u"const") { next(); return constStatement(start); }
  // "Public Const" and "Private Const" take both words before the constants.
  if ((w == u"public" || w == u"private") && peekWord(1, u"const")) { next(); next(); return constStatement(start); }
  // Public and Private without Const declare variables only at script level.
  if (w == u"dim" || ((w == u"public" || w == u"private") && !proc_)) {
    next();
    return dimStatement(start);
  }
  if (w == u"stop") {
    // Stop breaks into a debugger; without one it does nothing.
    next();
    endStatement();
    return nullptr;
  }
  if (w == u"redim") return redimStatement(start);
  if (w == u"erase") {
    next();
    auto s = make(StmtKind::Erase, start, EraseStmt{nameExpr()});
    endStatement();
    return s;
  }
  if (w == u"if") return ifStatement(start);
  if (w == u"select") return selectStatement(start);
  if (w == u"for") return forStatement(start);
  if (w == u"do") return doStatement(start);
  if (w == u"while") return whileStatement(start);
  if (w == u"with") return withStatement(start);
  if (w == u"exit") return exitStatement(start);
  if (w == u"on") return onErrorStatement(start);
  if (w == u"set") {
    next();
    return assignOrCall(start, true);
  }
  if (w == u"let") { next(); return assignOrCall(start, false); }
  if (w == u"call") return callStatement(start);
  if (w == u"randomize") {
    next();
    RandomizeStmt r;
    // Without an expression the seed stays null.
    if (!atStatementEnd()) r.seed = expression();
    endStatement();
    return make(StmtKind::Randomize, start, std::move(r));
  }
  // "property" is a name outside a class, unless it starts a declaration.
  const bool propertyDeclaration =
      w == u"property" && (peekWord(1, u"get") || peekWord(1, u"let") || peekWord(1, u"set"));
  // Declarations are handled by program() and block(); reaching here means one stands where it may
  // not.
  if (w == u"option" || w == u"class" || propertyDeclaration || w == u"sub" || w == u"function") fail(kSyntaxError);
  if (isTerminator(w)) unexpectedTerminator();
  if (isReserved(w)) fail(kExpectedStatement);
  return assignOrCall(start, false);
}

// Expects the current token to be "(", takes comma-separated expressions up to ")", and with
// required set fails on an empty list, as in "ReDim a()"; "Dim a()" passes.
std::vector<ExprPtr> Parser::bounds(bool required) {
  std::vector<ExprPtr> out;
  next();
  while (!at(Tok::RParen)) {
    out.push_back(expression());
    if (!at(Tok::Comma)) break;
    next();
  }
  expect(Tok::RParen, kExpectedRParen);
  if (required && out.empty()) fail(kExpectedExpression);
  return out;
}

std::unique_ptr<Stmt> Parser::dimStatement(const Token& start) {
  DimStmt d;
  commaSeparated([&] {
    DimItem item;
    Token nameToken = cur();
    identifier(&item.lower);
    declare(item.lower, nameToken);
    if (at(Tok::LParen)) {
      // peek() is the token after "(": "Dim a(3)" is recorded as a fixed array of the procedure or
      // script, while "Dim a()" is recorded as dynamic, and only at script level.
      if (peek().kind != Tok::RParen) (proc_ ? proc_->fixedArrays : prog_->fixedArrays).push_back(item.lower);
      else if (!proc_) prog_->dynamicArrays.push_back(item.lower);
      item.isArray = true;
      item.bounds = bounds(false);
    }
    d.items.push_back(std::move(item));
  });
  endStatement();
  return make(StmtKind::Dim, start, std::move(d));
}

std::unique_ptr<Stmt> Parser::constStatement(const Token& start) {
  ConstStmt c;
  commaSeparated([&] {
    ConstItem item;
    Token nameToken = cur();
    identifier(&item.lower);
    declare(item.lower, nameToken);
    expect(Tok::Eq, kExpectedEquals);
    item.value = expression();
    c.items.push_back(std::move(item));
  });
  endStatement();
  return make(StmtKind::Const, start, std::move(c));
}

std::unique_ptr<Stmt> Parser::redimStatement(const Token& start) {
  next();
  ReDimStmt r;
  // Preserve applies to every item of the statement.
  if (isWord(u"preserve")) { r.preserve = true; next(); }
  commaSeparated([&] {
    ReDimItem item;
    item.target = nameExpr();
    if (!at(Tok::LParen)) fail(kExpectedLParen);
    item.bounds = bounds(true);
    r.items.push_back(std::move(item));
  });
  endStatement();
  return make(StmtKind::ReDim, start, std::move(r));
}

ExprPtr Parser::nameExpr() {
  const Token& t = cur();
  const std::int32_t line = t.line, column = t.column;
  NameExpr n;
  n.name = std::u16string(identifier(&n.lower));
  return Expr::make(line, column, std::move(n));
}

std::unique_ptr<Stmt> Parser::ifStatement(const Token& start) {
  next();
  IfStmt s;
  s.conditions.push_back(expression());
  expectWord(u"then", kExpectedThen);
  // "If c Then" alone on its line opens a block; "If c Then :" is a
  // one-line If whose statement is empty.
  if (at(Tok::Newline) || at(Tok::End)) {
    s.blocks.push_back(block());
    for (;;) {
      if (isWord(u"elseif")) {
        s.elseIfs.push_back(SourcePos{cur().line, cur().column});
        next();
        s.conditions.push_back(expression());
        expectWord(u"then", kExpectedThen);
        s.blocks.push_back(block());
      } else if (isWord(u"else")) {
        // Statements may follow Else on its line; "Else If" opens a
        // nested If with its own End If.
        next();
        s.blocks.push_back(block());
        // After an Else block only End may come, so an ElseIf after Else fails.
        if (!isWord(u"end")) fail(kExpectedEnd);
      } else {
        break;
      }
    }
    expectWord(u"end", kExpectedEnd);
    expectWord(u"if", kExpectedIf);
    endStatement();
    return make(StmtKind::If, start, std::move(s));
  }
  // One-line form: If c Then a : b Else c : d
  s.blocks.push_back(lineStatements());
  if (isWord(u"else")) {
    next();
    s.blocks.push_back(lineStatements());
  }
  // A one-line If may still close with End If on the same line.
  if (isWord(u"end") && peekWord(1, u"if")) {
    next();
    next();
    endStatement();
  } else if (!(at(Tok::Newline) || at(Tok::End) || atClosingEnd())) {
    fail(kExpectedEndOfStatement);
  }
  return make(StmtKind::If, start, std::move(s));
}

// Collects the statements of a one-line If branch; colons separate them and empty ones between
// colons are skipped.
Block Parser::lineStatements() {
  Nest nest(*this);
  Block b;
  for (;;) {
    if (at(Tok::Newline) || at(Tok::End) || isWord(u"else") || atClosingEnd()) break;
    if (at(Tok::Colon)) { next(); continue; }
    auto st = statement();
    if (st) b.push_back(std::move(st));
  }
  return b;
}

std::unique_ptr<Stmt> Parser::selectStatement(const Token& start) {
  next();
  expectWord(u"case", kExpectedCase);
  SelectStmt s;
  s.value = expression();
  endStatement();
  skipSeparators();
  while (isWord(u"case")) {
    CaseClause clause;
    clause.at = SourcePos{cur().line, cur().column};
    next();
    if (isWord(u"else")) {
      next();
    } else {
      // A list of values: the language has no ranges (To) or
      // comparisons (Is) in Case.
      commaSeparated([&] { clause.values.push_back(expression()); });
      // A statement may follow the values on their line: "Case 1  x = 2".
      if (!atStatementEnd() && !startsStatement()) fail(kExpectedEndOfStatement);
    }
    clause.body = block();
    // Case Else leaves values empty and must be the last clause; a Case after it fails at the
    // expected End.
    bool isElse = clause.values.empty();
    s.cases.push_back(std::move(clause));
    if (isElse) break;
  }
  expectWord(u"end", kExpectedEnd);
  expectWord(u"select", kExpectedSelect);
  endStatement();
  return make(StmtKind::Select, start, std::move(s));
}

std::unique_ptr<Stmt> Parser::forStatement(const Token& start) {
  next();
  if (isWord(u"each")) {
    next();
    ForEachStmt s;
    s.variable = nameExpr();
    expectWord(u"in", kExpectedIn);
    s.collection = expression();
    endStatement();
    s.body = loopBody(ExitKind::For);
    expectNext();
    return make(StmtKind::ForEach, start, std::move(s));
  }
  ForStmt s;
  if (!at(Tok::Name)) fail(kExpectedIdentifier);
  // A reserved word cannot be the counter, as in "For If = 1 To 2".
  if (isReserved(keyword(cur()))) fail(kInvalidForVariable);
  s.counter = nameExpr();
  expect(Tok::Eq, kExpectedEquals);
  s.from = expression();
  expectWord(u"to", kExpectedTo);
  s.to = expression();
  // Without Step, step stays null.
  if (isWord(u"step")) { next(); s.step = expression(); }
  endStatement();
  s.body = loopBody(ExitKind::For);
  expectNext();
  return make(StmtKind::For, start, std::move(s));
}

void Parser::expectNext() {
  expectWord(u"next", kExpectedNext);
  // The name after Next is skipped, not checked against the loop's counter.
  if (at(Tok::Name) && !isReserved(keyword(cur()))) next();  // Next i
  endStatement();
}

// The depth counters let Exit For and Exit Do check for an enclosing loop; While...Wend uses
// block() directly, so it does not count for Exit Do.
Block Parser::loopBody(ExitKind kind) {
  if (kind == ExitKind::For) ++forDepth_; else ++doDepth_;
  Block b = block();
  if (kind == ExitKind::For) --forDepth_; else --doDepth_;
  return b;
}

std::unique_ptr<Stmt> Parser::doStatement(const Token& start) {
  next();
  DoStmt s;
  if (isWord(u"while") || isWord(u"until")) {
    s.until = isWord(u"until");
    next();
    s.condition = expression();
  }
  if (!atStatementEnd()) fail(kExpectedWhileUntilEnd);
  s.body = loopBody(ExitKind::Do);
  // The position of Loop is taken before the word is consumed.
  s.loopAt = SourcePos{cur().line, cur().column};
  expectWord(u"loop", kExpectedLoop);
  if (isWord(u"while") || isWord(u"until")) {
    // A condition on both ends, as in "Do While a ... Loop Until b", fails.
    if (s.condition) fail(kExpectedEndOfStatement);
    s.until = isWord(u"until");
    s.preTest = false;
    next();
    s.condition = expression();
  }
  endStatement();
  return make(StmtKind::Do, start, std::move(s));
}

std::unique_ptr<Stmt> Parser::whileStatement(const Token& start) {
  next();
  WhileStmt s;
  s.condition = expression();
  endStatement();
  s.body = block();
  expectWord(u"wend", kExpectedWend);
  endStatement();
  return make(StmtKind::While, start, std::move(s));
}

std::unique_ptr<Stmt> Parser::withStatement(const Token& start) {
  next();
  WithStmt s;
  s.object = expression();
  endStatement();
  s.body = block();
  expectWord(u"end", kExpectedEnd);
  expectWord(u"with", kExpectedWith);
  endStatement();
  return make(StmtKind::With, start, std::move(s));
}

std::unique_ptr<Stmt> Parser::exitStatement(const Token& start) {
  next();
  ExitStmt s;
  // Each Exit must match an enclosing loop or the current procedure's kind: Exit Function in a
  // Property Get fails, while Exit Property suits any Property kind.
  if (isWord(u"do") && doDepth_ > 0) s.exit = ExitKind::Do;
  else if (isWord(u"for") && forDepth_ > 0) s.exit = ExitKind::For;
  else if (isWord(u"sub") && proc_ && proc_->kind == ProcKind::Sub) s.exit = ExitKind::Sub;
  else if (isWord(u"function") && proc_ && proc_->kind == ProcKind::Function) s.exit = ExitKind::Function;
  else if (isWord(u"property") && proc_ && proc_->kind >= ProcKind::PropertyGet) s.exit = ExitKind::Property;
  else fail(kInvalidExit);
  next();
  endStatement();
  return make(StmtKind::Exit, start, std::move(s));
}

// Accepts only On Error Resume Next and On Error GoTo 0; the 0 must lex as a VT_I2 literal zero.
std::unique_ptr<Stmt> Parser::onErrorStatement(const Token& start) {
  next();
  expectWord(u"error", kSyntaxError);
  if (isWord(u"resume")) {
    next();
    expectWord(u"next", kSyntaxError);
    endStatement();
    return make(StmtKind::OnErrorResumeNext, start, NoPayload{});
  }
  expectWord(u"goto", kSyntaxError);
  if (!at(Tok::Number) || cur().value.vt() != com::VT_I2 || cur().value.i2() != 0) fail(kSyntaxError);
  next();
  endStatement();
  return make(StmtKind::OnErrorGoto0, start, NoPayload{});
}

// "Call f(a, b)" takes the arguments out of the call expression and sets parens; "Call f" or "Call
// o.m" keeps the name or member with no arguments; anything else fails.
std::unique_ptr<Stmt> Parser::callStatement(const Token& start) {
  next();
  CallStmt s;
  ExprPtr chain = postfix();
  if (chain->kind == ExprKind::Call) {
    s.args = std::move(chain->as<CallExpr>().args);
    s.callee = std::move(chain->as<CallExpr>().callee);
    s.parens = true;
  } else if (chain->kind == ExprKind::Name || chain->kind == ExprKind::Member) {
    s.callee = std::move(chain);
  } else {
    fail(kExpectedIdentifier);
  }
  endStatement();
  return make(StmtKind::Call, start, std::move(s));
}

// Decides between assignment and Sub call after the left-hand chain: an "=" (always needed after
// Set) makes an assignment, otherwise the chain is the callee.
std::unique_ptr<Stmt> Parser::assignOrCall(const Token& start, bool isSet) {
  ExprPtr chain = postfix();
  if (chain->kind == ExprKind::Literal || chain->kind == ExprKind::Paren) fail(kExpectedStatement);
  if (at(Tok::Eq) || isSet) {
    expect(Tok::Eq, kExpectedEquals);
    AssignStmt s;
    s.target = std::move(chain);
    s.value = expression();
    const Expr& v = *s.value;
    // Marks "s = s & x" where the target and the left operand are the same name (compared in
    // lowercase), and only for Let, not Set.
    if (!isSet && s.target->kind == ExprKind::Name && v.kind == ExprKind::Binary) {
      const BinaryExpr& b = v.as<BinaryExpr>();
      s.appendsToTarget = b.op == Op::Concat && b.a->kind == ExprKind::Name &&
                          b.a->as<NameExpr>().lower == s.target->as<NameExpr>().lower;
    }
    endStatement();
    return make(isSet ? StmtKind::Set : StmtKind::Assign, start, std::move(s));
  }
  CallStmt s;
  // "Foo(a)" alone passes its one argument by value, wrapped by byValue; "Foo(a, b)" without Call
  // is the parenthesis error.
  if (endsStatement()) {
    if (chain->kind == ExprKind::Call) {
      CallExpr& c = chain->as<CallExpr>();
      if (c.args.size() > 1) raiseCompile(kParensCallingSub, chain->line, chain->column);
      s.callee = std::move(c.callee);
      s.parens = true;
      for (auto& arg : c.args) s.args.push_back(byValue(std::move(arg)));
    } else {
      s.callee = std::move(chain);
    }
    return make(StmtKind::Call, start, std::move(s));
  }
  if (chain->kind == ExprKind::Call) {
    // "Foo (a) & b, c": the parenthesis opened the first argument.
    CallExpr& c = chain->as<CallExpr>();
    // The argument is kept in pending_ as the start of the first argument, so "Foo (a) & b, c"
    // reads "(a) & b" as one argument.
    if (c.args.size() != 1 || !c.args[0]) fail(kExpectedEndOfStatement);
    pending_ = byValue(std::move(c.args[0]));
    s.callee = std::move(c.callee);
  } else {
    s.callee = std::move(chain);
  }
  // An argument left out (a comma right away) is kept as nullptr.
  commaSeparated([&] { s.args.push_back(at(Tok::Comma) ? nullptr : expression()); });
  endStatement();
  return make(StmtKind::Call, start, std::move(s));
}

// Wraps an argument in a ParenExpr to mark it as passed by value; an omitted argument (null) and
// one already in parentheses are returned unchanged.
ExprPtr Parser::byValue(ExprPtr e) {
  if (!e || e->kind == ExprKind::Paren) return e;
  const std::int32_t line = e->line, column = e->column;
  return Expr::make(line, column, ParenExpr{std::move(e)});
}

}  // namespace detail

// Tokenizes the whole text first, then parses it.
Program parseProgram(std::u16string_view source) { return detail::Parser(tokenize(source)).program(); }

ExprPtr parseExpressionText(std::u16string_view source) {
  return detail::Parser(tokenize(source)).expressionOnly();
}

}  // namespace clavo::vbscript
