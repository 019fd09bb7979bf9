#pragma once
// The syntax tree the parser builds and the interpreter walks. Nodes carry
// their source position for error reports; name nodes carry a cache of what
// the name resolved to on first use. Each node keeps the fields of its kind
// in a payload of their own.
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "Operators.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

struct Procedure;
struct GlobalEntry;

// Where a statement or a clause of one starts (0-based): run-time errors
// are reported there.
struct SourcePos {
  std::int32_t line = 0, column = 0;
};
struct Builtin;

// The operators worth trying as plain numbers (see Expr::quick).
#define CLAVO_VBS_QUICK_OPS(X) X(Add) X(Sub) X(Mul) X(Div) X(Mod) X(IntDiv) X(Eq) X(Ne) X(Lt) X(Gt) X(Le) X(Ge)

// What a name stood for when first evaluated.
enum class NameKind : std::uint8_t { Unresolved, Local, Global, Field, Builtin };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
struct Frame;
struct QuickNumber;
// A quick operator evaluated by code made for its operator and the kinds of
// its operands (QuickEval.h), on the variables of a frame; false when the
// general path must decide.
using QuickFn = bool (*)(Frame&, Expr&, QuickNumber&);

// Every expression kind with the payload that holds its own fields.
#define CLAVO_VBS_EXPRESSIONS(X)                                                                     \
  X(Literal, LiteralExpr) X(Name, NameExpr) X(Member, MemberExpr) X(Call, CallExpr) X(Unary, UnaryExpr) \
  X(Binary, BinaryExpr) X(Paren, ParenExpr) X(New, NewExpr) X(Me, MeExpr)

enum class ExprKind : std::uint8_t {
#define CLAVO_VBS_EXPR_KIND(kind, payload) kind,
  CLAVO_VBS_EXPRESSIONS(CLAVO_VBS_EXPR_KIND)
#undef CLAVO_VBS_EXPR_KIND
};

struct LiteralExpr {
  com::Variant value;
};

// A variable, constant, procedure or built-in, with a cache of what it
// resolved to (the node belongs to one procedure, so the slot is stable).
struct NameExpr {
  NameKind cached = NameKind::Unresolved;
  std::int32_t slot = 0;  // Local: the frame's slot; Field: the field's index
  GlobalEntry* global = nullptr;
  const Builtin* builtin = nullptr;
  std::u16string name;   // as written
  std::u16string lower;  // lower case
};

// object.name; object == nullptr inside With: .name
struct MemberExpr {
  ExprPtr object;
  std::u16string name, lower;
};

// callee(args): a call, an array index or a default member.
struct CallExpr {
  ExprPtr callee;
  std::vector<ExprPtr> args;  // nullptr for an omitted argument
};

// op operand
struct UnaryExpr {
  Op op = Op::Neg;
  ExprPtr operand;
};

// a op b
struct BinaryExpr {
  Op op = Op::Add;
  QuickFn quickFn = nullptr;  // a quick operator's plan, chosen once the operands' names are resolved
  ExprPtr a, b;
};

// (inner): passes inner by value.
struct ParenExpr {
  ExprPtr inner;
};

// New name
struct NewExpr {
  std::u16string name, lower;
};

// Me: the object whose method runs.
struct MeExpr {};

// Alternative P of a node's payload, where the caller has checked the
// node's kind: no test beyond that one (the compiler is told that P is
// there), so reading a payload after a switch on the kind costs what
// reading a field did.
template <class P, class V>
[[gnu::always_inline]] inline P& knownPayload(V& payload) {
  P* p = std::get_if<P>(&payload);
  assert(p);
  if (!p) __builtin_unreachable();
  return *p;
}

// The kind whose payload type is P.
template <class P>
constexpr ExprKind exprKindOf() {
#define CLAVO_VBS_EXPR_KIND_OF(kind, payload) \
  if constexpr (std::is_same_v<P, payload>) return ExprKind::kind;
  CLAVO_VBS_EXPRESSIONS(CLAVO_VBS_EXPR_KIND_OF)
#undef CLAVO_VBS_EXPR_KIND_OF
}

// An expression: its kind and position, and the fields of its kind.
struct Expr {
  // In the order of ExprKind (checked below): a default node is an Empty
  // literal.
  using Payload =
      std::variant<LiteralExpr, NameExpr, MemberExpr, CallExpr, UnaryExpr, BinaryExpr, ParenExpr, NewExpr, MeExpr>;

  Expr() = default;
  template <class P>
  Expr(std::int32_t l, std::int32_t c, P p) : kind(exprKindOf<P>()), line(l), column(c), payload(std::move(p)) {}
  template <class P>
  static ExprPtr make(std::int32_t line, std::int32_t column, P p) {
    return std::make_unique<Expr>(line, column, std::move(p));
  }

  // The payload of this node's kind, which the caller has checked.
  template <class P>
  [[gnu::always_inline]] P& as() {
    assert(kind == exprKindOf<P>());
    return knownPayload<P>(payload);
  }
  template <class P>
  [[gnu::always_inline]] const P& as() const {
    return const_cast<Expr*>(this)->as<P>();
  }

  bool isLiteral() const { return kind == ExprKind::Literal; }

  ExprKind kind = ExprKind::Literal;
  // An arithmetic operator or comparison (a Binary node) on literals,
  // names, a(i) with i a literal or a name, and such operators, at most
  // three levels tall: worth trying as plain numbers. Kept beside the kind
  // because evaluation tests it first, on every node, before the kind.
  bool quick = false;
  std::int32_t line = 0, column = 0;
  std::int32_t height = 1;  // longest path to a leaf, limited by the parser
  Payload payload;
};

// Each payload sits at its kind's index.
#define CLAVO_VBS_EXPR_PAYLOAD_AT_KIND(kind, payload)                                                   \
  static_assert(                                                                                      \
      std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ExprKind::kind), Expr::Payload>, \
                     payload>);
CLAVO_VBS_EXPRESSIONS(CLAVO_VBS_EXPR_PAYLOAD_AT_KIND)
#undef CLAVO_VBS_EXPR_PAYLOAD_AT_KIND

// Every statement kind with the payload that holds its own fields (several
// kinds may share one payload type).
#define CLAVO_VBS_STATEMENTS(X)                                                                    \
  X(Assign, AssignStmt) X(Set, AssignStmt) X(Call, CallStmt) X(Dim, DimStmt) X(ReDim, ReDimStmt) \
  X(Erase, EraseStmt) X(Const, ConstStmt) X(If, IfStmt) X(Select, SelectStmt) X(For, ForStmt)    \
  X(ForEach, ForEachStmt) X(Do, DoStmt) X(While, WhileStmt) X(Exit, ExitStmt)                    \
  X(OnErrorResumeNext, NoPayload) X(OnErrorGoto0, NoPayload) X(With, WithStmt) X(Randomize, RandomizeStmt)

enum class StmtKind : std::uint8_t {
#define CLAVO_VBS_STMT_KIND(kind, payload) kind,
  CLAVO_VBS_STATEMENTS(CLAVO_VBS_STMT_KIND)
#undef CLAVO_VBS_STMT_KIND
};

enum class ExitKind : std::uint8_t { None, Do, For, Sub, Function, Property };

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

// A statement with nothing but its kind (On Error ...).
struct NoPayload {};

// name = value, obj.p(i) = value (Assign), and Set.
struct AssignStmt {
  ExprPtr target, value;
  bool appendsToTarget = false;  // name = name & x: appended in place
};

// Foo a, b / Call Foo(a, b) / obj.Method a.
struct CallStmt {
  ExprPtr callee;
  std::vector<ExprPtr> args;  // nullptr for an omitted argument
  // The arguments were written in parentheses (Call F(x), F(x), F()): in a
  // function, its own name so written calls it again.
  bool parens = false;
};

// Dim a, b(3), c(): names declared where the statement stands.
struct DimItem {
  std::u16string lower;
  bool isArray = false;         // Dim a() or Dim a(3)
  std::vector<ExprPtr> bounds;  // upper bounds; empty for a dynamic array
};
struct DimStmt {
  std::vector<DimItem> items;
};

struct ReDimItem {
  ExprPtr target;               // a name
  std::vector<ExprPtr> bounds;  // upper bounds, at least one
};
struct ReDimStmt {
  std::vector<ReDimItem> items;
  bool preserve = false;  // ReDim Preserve
};

struct EraseStmt {
  ExprPtr target;  // a name
};

struct ConstItem {
  std::u16string lower;
  ExprPtr value;
};
struct ConstStmt {
  std::vector<ConstItem> items;
};

struct IfStmt {
  std::vector<ExprPtr> conditions;  // If, then each ElseIf
  std::vector<SourcePos> elseIfs;   // where each ElseIf starts
  std::vector<Block> blocks;        // one per condition; a last extra one is Else
};

struct CaseClause {
  std::vector<ExprPtr> values;  // matches when one equals the Select value; empty: Case Else
  SourcePos at;                 // where its Case starts
  Block body;
};
struct SelectStmt {
  ExprPtr value;
  std::vector<CaseClause> cases;
};

struct ForStmt {
  ExprPtr counter;         // a name
  ExprPtr from, to, step;  // step is null when left out
  Block body;
};

struct ForEachStmt {
  ExprPtr variable;  // a name
  ExprPtr collection;
  Block body;
};

struct DoStmt {
  ExprPtr condition;    // null for a loop without While/Until
  bool preTest = true;  // Do While/Until c ... Loop; false: Do ... Loop While/Until c
  bool until = false;
  SourcePos loopAt;     // where Loop starts
  Block body;
};

struct WhileStmt {
  ExprPtr condition;
  Block body;
};

struct ExitStmt {
  ExitKind exit = ExitKind::None;
};

struct WithStmt {
  ExprPtr object;
  Block body;
};

struct RandomizeStmt {
  ExprPtr seed;  // null: seeded from the clock
};

// Whether kind `k` keeps its fields in payload type P.
template <class P>
constexpr bool isPayloadOf(StmtKind k) {
  switch (k) {
#define CLAVO_VBS_STMT_PAYLOAD(kind, payload) \
  case StmtKind::kind: return std::is_same_v<P, payload>;
    CLAVO_VBS_STATEMENTS(CLAVO_VBS_STMT_PAYLOAD)
#undef CLAVO_VBS_STMT_PAYLOAD
  }
  return false;
}

// A statement: its kind and position, and the fields of its kind.
struct Stmt {
  using Payload = std::variant<NoPayload, AssignStmt, CallStmt, DimStmt, ReDimStmt, EraseStmt, ConstStmt, IfStmt,
                               SelectStmt, ForStmt, ForEachStmt, DoStmt, WhileStmt, ExitStmt, WithStmt, RandomizeStmt>;

  template <class P>
  Stmt(StmtKind k, std::int32_t l, std::int32_t c, P p) : kind(k), line(l), column(c), payload(std::move(p)) {
    assert(isPayloadOf<P>(k));
  }

  // The payload of this statement's kind, which the caller has checked.
  template <class P>
  [[gnu::always_inline]] P& as() {
    assert(isPayloadOf<P>(kind));
    return knownPayload<P>(payload);
  }
  template <class P>
  [[gnu::always_inline]] const P& as() const {
    return const_cast<Stmt*>(this)->as<P>();
  }

  StmtKind kind;
  std::int32_t line = 0, column = 0;
  Payload payload;
};

struct ClassDef;

enum class ProcKind : std::uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Procedure {
  std::u16string name, lower;
  bool isFunction = false;  // has a result (Function, Property Get)
  ProcKind kind = ProcKind::Sub;
  bool isPublic = true;
  bool isDefault = false;
  ClassDef* owner = nullptr;  // the class of a method
  struct Param {
    std::u16string name, lower;
    bool byVal = false;
  };
  std::vector<Param> params;
  // Locals in slot order: for a function slot 0 is the result, then the
  // parameters, then the names of Dim statements and names added on first
  // assignment at run time.
  std::vector<std::u16string> locals;
  std::int32_t paramBase() const { return isFunction ? 1 : 0; }
  bool optionExplicit = false;
  std::vector<std::u16string> fixedArrays;  // locals declared Dim a(n)
  Block body;
  std::int32_t line = 0;
  std::uint32_t textId = 0;  // the text that declared it (Program::textId)

  std::int32_t findLocal(std::u16string_view lowerName) const {
    for (std::size_t i = 0; i < locals.size(); ++i)
      if (locals[i] == lowerName) return static_cast<std::int32_t>(i);
    return -1;
  }
};

// A class: its fields and its methods (Sub, Function, Property Get/Let/Set).
struct ClassDef {
  std::u16string name, lower;
  struct Field {
    std::u16string name, lower;
    bool isPublic = true;
    std::vector<std::int32_t> bounds;  // upper bounds of a fixed array field
    bool isArray = false;
  };
  std::vector<Field> fields;
  std::vector<std::unique_ptr<Procedure>> methods;

  std::int32_t findField(std::u16string_view lowerName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].lower == lowerName) return static_cast<std::int32_t>(i);
    return -1;
  }
  // The method of that name whose kind comes first in `kinds` (any kind
  // when `kinds` is empty): Set looks for Property Set before Property Let,
  // whatever their order in the class.
  Procedure* findMethod(std::u16string_view lowerName, std::initializer_list<ProcKind> kinds = {}) const {
    for (const auto& m : methods)
      if (m->lower == lowerName && kinds.size() == 0) return m.get();
    for (ProcKind k : kinds)
      for (const auto& m : methods)
        if (m->lower == lowerName && m->kind == k) return m.get();
    return nullptr;
  }
  Procedure* defaultMethod() const {
    for (const auto& m : methods)
      if (m->isDefault) return m.get();
    return nullptr;
  }
};

// One parsed text: its procedures and its top-level statements.
struct Program {
  std::vector<std::unique_ptr<ClassDef>> classes;
  std::vector<std::unique_ptr<Procedure>> procedures;
  Block topLevel;
  std::vector<std::u16string> globals;  // lower-case names of top-level Dim and Const
  std::vector<std::u16string> fixedArrays;  // globals declared Dim a(n)
  std::vector<std::u16string> dynamicArrays;  // globals declared Dim a()
  bool optionExplicit = false;
  // Tells the texts added to a script apart (given when the text is
  // adopted): a constant is its own text's constant.
  std::uint32_t textId = 0;
};

}  // namespace clavo::vbscript
