#pragma once
// The script's global names and how a name node finds what it stands for:
// global variables, constants and procedures in the order they were
// declared (the script dispatch numbers them so), the script's classes,
// the texts whose procedures stay callable, and the built-ins a global of
// the same name has taken over since.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ast.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

class InterpreterHost;
struct Frame;

struct GlobalEntry {
  std::u16string name;
  com::Variant value;
  Procedure* proc = nullptr;
  bool isConst = false;
  bool fixedArray = false;  // declared Dim a(n): ReDim refused, Erase empties
  std::uint32_t constText = 0;  // a constant: the text whose Const made it one
};

class GlobalScope {
 public:
  explicit GlobalScope(InterpreterHost& host) : host_(host) {}

  GlobalEntry* find(const std::u16string& lowerName);
  std::size_t count() const { return globals_.size(); }
  GlobalEntry& at(std::size_t index) { return globals_[index]; }
  std::size_t indexOf(const GlobalEntry* entry) const;
  // The global of that name, declared now unless it exists.
  GlobalEntry& declare(const std::u16string& lower, const std::u16string& name);
  // A Dim of another text over a global constant makes a fresh variable of
  // that name; the constant stays its own text's (see findIn).
  void declareVariable(const std::u16string& lower);
  // The global of that name as code of text `textId` sees it: its own
  // constant, even where another text declared a variable of its name
  // since.
  GlobalEntry* findIn(const std::u16string& lowerName, std::uint32_t textId);
  // Declares a text's procedures and classes; the text is kept while they
  // may be called, else handed to `temporary`.
  Program& adopt(std::unique_ptr<Program> program, std::unique_ptr<Program>& temporary);
  const ClassDef* findClass(const std::u16string& lowerName) const;

  // The variable a name node stands for in `frame`: a local, a field of
  // the object whose method runs, a name the call assigned without Dim, or
  // a global. The node remembers what it found. Null for what is no
  // variable (a procedure, a built-in, a host name); with `create`, a name
  // found nowhere is declared (error 500 under Option Explicit).
  com::Variant* resolve(Expr& nameExpr, Frame& frame, bool create);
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

  template <class F>
  void forEachValue(F&& f) const {
    for (const GlobalEntry& g : globals_) f(g.value);
  }

 private:
  InterpreterHost& host_;
  std::vector<std::unique_ptr<Program>> programs_;
  std::deque<GlobalEntry> globals_;
  std::unordered_map<std::u16string, GlobalEntry*> index_;
  std::unordered_map<std::u16string, ClassDef*> classes_;
  // Built-ins whose name a global has taken (see boundToBuiltin); a
  // script takes few, if any.
  std::vector<const Builtin*> shadowedBuiltins_;
  // Constants a Dim of another text has put a fresh variable over.
  std::vector<std::pair<std::u16string, GlobalEntry*>> shadowedConstants_;
  std::uint32_t lastTextId_ = 0;
};

}  // namespace clavo::vbscript
