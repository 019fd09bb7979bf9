#pragma once
// The parser's state and its helpers, shared by the statement and the
// expression halves (Parser.cpp, ParserExpressions.cpp).
#include <algorithm>
#include <array>
#include <vector>

#include "Ast.h"
#include "Errors.h"
#include "Lexer.h"
#include "ScriptParser.h"

namespace clavo::vbscript::detail {

bool isReserved(std::u16string_view w);

class Parser {
 public:
  explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

  Program program();

  ExprPtr expressionOnly();

 private:
  // ---- tokens ----
  const Token& cur() const { return t_[p_]; }
  const Token& peek(std::size_t n = 1) const { return t_[std::min(p_ + n, t_.size() - 1)]; }
  bool at(Tok k) const { return cur().kind == k; }
  // The keyword a token spells, or nothing (a name in brackets is never one).
  static std::u16string_view keyword(const Token& t) {
    return t.kind == Tok::Name && !t.bracketed ? std::u16string_view(t.lower) : std::u16string_view();
  }
  bool isWord(std::u16string_view w) const { return keyword(cur()) == w; }
  bool peekWord(std::size_t n, std::u16string_view w) const { return keyword(peek(n)) == w; }
  const Token& next() { const Token& t = t_[p_]; if (p_ + 1 < t_.size()) ++p_; return t; }
  [[noreturn]] void fail(std::int32_t number) { raiseCompile(number, cur().line, cur().column); }
  void expect(Tok k, std::int32_t number) { if (!at(k)) fail(number); next(); }
  void expectWord(std::u16string_view w, std::int32_t number) { if (!isWord(w)) fail(number); next(); }
  bool atStatementEnd() const { return at(Tok::Newline) || at(Tok::Colon) || at(Tok::End); }
  // "End If", "End Sub", "End Function", "End Property" and "End Class"
  // close their block after a statement on the same line, without a colon.
  bool atClosingEnd() const {
    if (!isWord(u"end")) return false;
    std::u16string_view what = keyword(peek());
    return what == u"if" || what == u"sub" || what == u"function" || what == u"property" || what == u"class";
  }
  // Where a statement may end: a line's end, a colon, Else of a one-line
  // If, or a closing End.
  bool endsStatement() const { return atStatementEnd() || isWord(u"else") || atClosingEnd(); }
  void endStatement() {
    if (!endsStatement()) fail(kExpectedEndOfStatement);
  }
  // A token that can begin a statement.
  bool startsStatement() const;
  // Reads items separated by commas: `item` reads one, and the list ends
  // at the first item not followed by a comma.
  template <class F>
  void commaSeparated(F&& item) {
    for (;;) {
      item();
      if (!at(Tok::Comma)) break;
      next();
    }
  }
  void skipSeparators() { while (at(Tok::Newline) || at(Tok::Colon)) next(); }
  std::u16string_view identifier(std::u16string* lower = nullptr) {
    if (!at(Tok::Name) || isReserved(keyword(cur()))) fail(kExpectedIdentifier);
    if (lower) *lower = cur().lower;
    return next().text;
  }

  struct Nest {
    explicit Nest(Parser& p) : p_(p) { if (++p_.depth_ > kMaxNesting) p_.fail(kOutOfStack); }
    ~Nest() { --p_.depth_; }
    Parser& p_;
  };

  static bool isTerminator(std::u16string_view w) {
    return w == u"end" || w == u"loop" || w == u"next" || w == u"wend" || w == u"else" ||
           w == u"elseif" || w == u"case";
  }
  [[noreturn]] void unexpectedTerminator() {
    if (isWord(u"loop")) fail(kLoopWithoutDo);
    if (isWord(u"next")) fail(kUnexpectedNext);
    fail(kExpectedStatement);
  }

  bool startsProcedure() const {
    std::size_t n = 0;
    if (isWord(u"public") || isWord(u"private")) n = 1;
    if (n && peekWord(1, u"default")) n = 2;
    return peekWord(n, u"sub") || peekWord(n, u"function") || (n == 0 && (isWord(u"sub") || isWord(u"function")));
  }

  // ---- procedures ----
  void parseProcedure(ClassDef* owner = nullptr);
  void parseClass();
  int exitPropertyDepth_ = 0;

  void declare(const std::u16string& lower, const Token& at);

  // ---- blocks ----
  // Statements up to a line that starts with a block terminator or the end.
  Block block();

  void parseStatementInto(Block& b);

  template <class P>
  std::unique_ptr<Stmt> make(StmtKind kind, const Token& at, P payload);

  std::unique_ptr<Stmt> statement();

  std::unique_ptr<Stmt> dimStatement(const Token& start);

  // The bounds of Dim a(3, 4) or ReDim a(n), from the opening parenthesis;
  // `required`: at least one.
  std::vector<ExprPtr> bounds(bool required);

  std::unique_ptr<Stmt> constStatement(const Token& start);

  std::unique_ptr<Stmt> redimStatement(const Token& start);

  ExprPtr nameExpr();

  std::unique_ptr<Stmt> ifStatement(const Token& start);

  Block lineStatements();

  std::unique_ptr<Stmt> selectStatement(const Token& start);

  std::unique_ptr<Stmt> forStatement(const Token& start);

  void expectNext();

  Block loopBody(ExitKind kind);

  std::unique_ptr<Stmt> doStatement(const Token& start);

  std::unique_ptr<Stmt> whileStatement(const Token& start);

  std::unique_ptr<Stmt> withStatement(const Token& start);

  std::unique_ptr<Stmt> exitStatement(const Token& start);

  std::unique_ptr<Stmt> onErrorStatement(const Token& start);

  std::unique_ptr<Stmt> callStatement(const Token& start);

  // An assignment (name = value, obj.p(args) = value) or a call written
  // without Call: Foo, Foo a, b, Foo (a), obj.Method a.
  std::unique_ptr<Stmt> assignOrCall(const Token& start, bool isSet);

  static ExprPtr byValue(ExprPtr e);

  // ---- expressions ----
  ExprPtr expression();

  // Levels from loosest to tightest: Imp, Eqv, Xor, Or, And, Not,
  // comparisons, &, + -, Mod, \, * /, unary minus, ^.
  static constexpr int kNotLevel = 5, kComparisonLevel = 6, kNegLevel = 12;

  bool binaryOpAt(int level, Op& op) const;

  ExprPtr binary(int level);

  // Sets the node's height from its children; refuses trees so tall that
  // walking them could exhaust the stack.
  ExprPtr grown(ExprPtr e);

  ExprPtr unary(Op op, const Token& t, ExprPtr operand);

  ExprPtr power();

  ExprPtr powerOperand();

  ExprPtr postfix();

  ExprPtr primary();

  std::vector<Token> t_;
  std::size_t p_ = 0;
  Program* prog_ = nullptr;
  Procedure* proc_ = nullptr;
  ExprPtr pending_;
  int depth_ = 0;
  int forDepth_ = 0, doDepth_ = 0;
};

}  // namespace clavo::vbscript::detail
