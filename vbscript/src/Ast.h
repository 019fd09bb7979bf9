#pragma once
// The syntax tree the parser builds and the interpreter walks. Nodes carry
// their source position for error reports; name nodes carry a cache of what
// the name resolved to on first use.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "clavo/com/Variant.h"

namespace clavo::vbscript {

struct Procedure;
struct GlobalEntry;
struct Builtin;

enum class Op : std::uint8_t {
  Imp, Eqv, Xor, Or, And, Not,
  Eq, Ne, Lt, Gt, Le, Ge, Is,
  Concat, Add, Sub, Mod, IntDiv, Mul, Div, Neg, Pos, Pow,
};

// The operators worth trying as plain numbers (see Expr::quick).
#define CLAVO_VBS_QUICK_OPS(X) X(Add) X(Sub) X(Mul) X(Div) X(Mod) X(IntDiv) X(Eq) X(Ne) X(Lt) X(Gt) X(Le) X(Ge)

enum class ExprKind : std::uint8_t {
  Literal,   // value
  Name,      // name
  Member,    // object.name (object = a; a == nullptr inside With: .name)
  Call,      // a(args): a call, an array index or a default member
  Unary,     // op a
  Binary,    // a op b
  Paren,     // (a): passes a by value
  New,       // New name
  Me,        // the object whose method runs
};

// What a name stood for when first evaluated.
enum class NameKind : std::uint8_t { Unresolved, Local, Global, Field, Builtin };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
class Interpreter;
struct QuickNumber;
// A quick operator evaluated by code made for its operator and the kinds of
// its operands (QuickEval.h); false when the general path must decide.
using QuickFn = bool (*)(Interpreter&, Expr&, QuickNumber&);

struct Expr {
  ExprKind kind = ExprKind::Literal;
  Op op = Op::Add;
  std::int32_t line = 0, column = 0;
  std::int32_t height = 1;  // longest path to a leaf, limited by the parser
  // An arithmetic operator or comparison on literals, names, a(i) with i a
  // literal or a name, and such operators, at most three levels tall: worth
  // trying as plain numbers.
  bool quick = false;
  QuickFn quickFn = nullptr;  // chosen once the operands' names are resolved
  com::Variant value;
  std::u16string name;   // as written
  std::u16string lower;  // lower case
  ExprPtr a, b;
  std::vector<ExprPtr> args;  // nullptr for an omitted argument
  // Name cache (the node belongs to one procedure, so the slot is stable).
  NameKind cached = NameKind::Unresolved;
  std::int32_t slot = 0;
  GlobalEntry* global = nullptr;
  const Builtin* builtin = nullptr;

  bool isLiteral() const { return kind == ExprKind::Literal; }
};

enum class StmtKind : std::uint8_t {
  Assign, Set, Call, Dim, ReDim, Erase, Const, If, Select, For, ForEach,
  Do, While, Exit, OnErrorResumeNext, OnErrorGoto0, With, Randomize,
};

enum class ExitKind : std::uint8_t { None, Do, For, Sub, Function };

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct DimItem {
  std::u16string name, lower;
  bool isArray = false;          // Dim a() or Dim a(3)
  std::vector<ExprPtr> bounds;   // upper bounds; empty for a dynamic array
  ExprPtr value;                 // Const
  ExprPtr target;                // ReDim/Erase target (a name)
};

struct CaseItem {
  ExprPtr value;  // matches when equal to the Select value
};

struct CaseClause {
  std::vector<CaseItem> items;  // empty: Case Else
  Block body;
};

struct Stmt {
  StmtKind kind;
  std::int32_t line = 0, column = 0;
  ExprPtr target, value, to, step;  // Assign/Set/Call target, values, For bounds
  std::vector<DimItem> items;       // Dim, ReDim, Const, Erase
  bool preserve = false;            // ReDim Preserve
  std::vector<ExprPtr> conditions;  // If / ElseIf
  std::vector<Block> blocks;        // If branches (a last extra one is Else)
  std::vector<CaseClause> cases;    // Select
  Block body;                       // loops, With
  bool preTest = true, until = false;  // Do loops
  ExitKind exit = ExitKind::None;
  std::vector<ExprPtr> args;        // Call statement arguments
  bool appendsToTarget = false;     // name = name & x: appended in place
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
  // The first method of that name and kind family (any kind when `kinds`
  // is empty).
  Procedure* findMethod(std::u16string_view lowerName, std::initializer_list<ProcKind> kinds = {}) const {
    for (const auto& m : methods) {
      if (m->lower != lowerName) continue;
      if (kinds.size() == 0) return m.get();
      for (ProcKind k : kinds)
        if (m->kind == k) return m.get();
    }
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
  bool optionExplicit = false;
};

}  // namespace clavo::vbscript
