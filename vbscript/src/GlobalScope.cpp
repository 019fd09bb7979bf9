#include "GlobalScope.h"

#include "CallStack.h"
#include "InterpreterHost.h"
#include "ScriptObject.h"
#include "builtins/Builtins.h"

namespace clavo::vbscript {

using namespace com;

GlobalEntry* GlobalScope::find(const std::u16string& lowerName) {
  auto it = index_.find(lowerName);
  return it == index_.end() ? nullptr : it->second;
}

GlobalEntry* GlobalScope::findIn(const std::u16string& lowerName, std::uint32_t textId) {
  for (const auto& [lower, entry] : shadowedConstants_)
    if (entry->constText == textId && lower == lowerName) return entry;
  return find(lowerName);
}

std::size_t GlobalScope::indexOf(const GlobalEntry* entry) const {
  for (std::size_t i = 0; i < globals_.size(); ++i)
    if (&globals_[i] == entry) return i;
  return globals_.size();
}

GlobalEntry& GlobalScope::declare(const std::u16string& lower, const std::u16string& name) {
  if (GlobalEntry* g = find(lower)) return *g;
  if (const Builtin* b = findBuiltin(lower)) shadowedBuiltins_.push_back(b);
  globals_.push_back(GlobalEntry{name, Variant(), nullptr, false});
  index_[lower] = &globals_.back();
  return globals_.back();
}

void GlobalScope::declareVariable(const std::u16string& lower) {
  GlobalEntry* g = find(lower);
  if (!g) {
    declare(lower, lower);
    return;
  }
  if (!g->isConst) return;
  shadowedConstants_.emplace_back(lower, g);
  globals_.push_back(GlobalEntry{g->name, Variant(), nullptr, false});
  index_[lower] = &globals_.back();
}

Program& GlobalScope::adopt(std::unique_ptr<Program> program, std::unique_ptr<Program>& temporary) {
  Program& prog = *program;
  prog.textId = ++lastTextId_;
  // Texts without procedures are not needed once run (Execute in a loop
  // must not pile them up); procedures stay callable.
  if (prog.procedures.empty() && prog.classes.empty()) temporary = std::move(program);
  else programs_.push_back(std::move(program));
  for (auto& proc : prog.procedures) {
    GlobalEntry& g = declare(proc->lower, proc->name);
    g.proc = proc.get();
    g.value.clear();
    proc->optionExplicit = prog.optionExplicit;
    proc->textId = prog.textId;
  }
  for (auto& cls : prog.classes) {
    classes_[cls->lower] = cls.get();
    for (auto& m : cls->methods) {
      m->optionExplicit = prog.optionExplicit;
      m->textId = prog.textId;
    }
  }
  return prog;
}

const ClassDef* GlobalScope::findClass(const std::u16string& lowerName) const {
  auto it = classes_.find(lowerName);
  return it == classes_.end() ? nullptr : it->second;
}

Variant* GlobalScope::resolve(Expr& node, Frame& frame, bool create) {
  if (boundToBuiltin(node)) return nullptr;
  NameExpr& e = node.as<NameExpr>();
  if (e.cached == NameKind::Field) return &frame.me->fields()[static_cast<std::size_t>(e.slot)];
  if (e.cached == NameKind::Global) return e.global->proc ? nullptr : &e.global->value;
  if (Procedure* proc = frame.proc) {
    std::int32_t slot = proc->findLocal(e.lower);
    if (slot >= 0) {
      e.cached = NameKind::Local;
      e.slot = slot;
      return &frame.local(slot);
    }
  }
  if (ScriptObject* me = frame.me) {
    std::int32_t field = me->def().findField(e.lower);
    if (field >= 0) {
      // The node is in a method of this class: the index holds for every object.
      e.cached = NameKind::Field;
      e.slot = field;
      return &me->fields()[static_cast<std::size_t>(field)];
    }
    // A method of the class comes before a global of the same name.
    if (me->def().findMethod(e.lower, {ProcKind::Sub, ProcKind::Function, ProcKind::PropertyGet})) return nullptr;
  }
  if (Variant* v = frame.findImplicit(e.lower)) return v;
  // A constant put under a variable of its name is still found by its
  // own text's code; until then a plain lookup.
  if (GlobalEntry* g = shadowedConstants_.empty() ? find(e.lower) : findIn(e.lower, frame.textId())) {
    e.cached = NameKind::Global;
    e.global = g;
    return g->proc ? nullptr : &g->value;
  }
  if (!create) return nullptr;
  if (e.lower == u"err" || findBuiltin(e.lower) || findConstant(e.lower) || host_.namedItem(e.lower))
    return nullptr;
  ComPtr<IDispatch> object;
  DISPID id;
  if (host_.findGlobalMember(e.name, object, id)) return nullptr;
  if (frame.explicitVars) raise(kVariableUndefined, e.name);
  // Implicit declaration: local to this call inside a procedure, global at
  // top level.
  if (frame.proc) return frame.addImplicit(e.lower);
  e.cached = NameKind::Global;
  e.global = &declare(e.lower, e.name);
  return &e.global->value;
}

}  // namespace clavo::vbscript
