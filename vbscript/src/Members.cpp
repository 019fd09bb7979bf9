// Objects: New, members of script objects, of the engine's other objects
// and of host objects, and the object a member expression is called on.
#include <stdexcept>

#include "HostCalls.h"
#include "Interpreter.h"
#include "ProcedureRef.h"
#include "ScriptObject.h"
#include "Values.h"
#include "regexp/BuiltinObject.h"
#include "regexp/RegExpObjects.h"

namespace clavo::vbscript {

using namespace com;

Variant Evaluator::withObject() {
  // ".name" outside any With block.
  if (frame().withObjects.empty()) raise(kInvalidReference);
  return frame().withObjects.back();
}

Variant Evaluator::evalObjectOf(Expr& objectExpr) {
  Variant v = eval(objectExpr).deref();
  makeCallable(v, objectExpr);
  return v;
}

void Evaluator::makeCallableOther(Variant& v, const Expr& objectExpr) const {
  if (!v.isObject() || !v.unknownPtr()) raise(kObjectRequired, describe(objectExpr));
  if (v.vt() == VT_UNKNOWN) {
    auto d = ComPtr<IUnknown>(v.unknownPtr()).as<IDispatch>();
    if (!d) raise(kNoSuchMember, describe(objectExpr));
    v = Variant(d);
  }
}

Variant Evaluator::newObject(Expr& node) {
  const NewExpr& e = node.as<NewExpr>();
  // The built-in class comes before a script class of its name.
  if (e.lower == u"regexp") return newRegExp(interpreter().builtins_);
  const ClassDef* found = scope_.findClass(e.lower);
  if (!found) raise(frame().explicitVars && !declaresVariable(node) ? kVariableUndefined : kClassNotDefined, e.name);
  const ClassDef& def = *found;
  budget_.charge(RunBudget::objectBytes(def.fields.size()));
  ComPtr<ScriptObject> object = makeCom<ScriptObject>(interpreter(), objects_.token(), def);
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const ClassDef::Field& f = def.fields[i];
    if (!f.isArray) continue;
    std::vector<ArrayBound> bounds;
    for (std::int32_t upper : f.bounds) bounds.push_back(RunBudget::boundUpTo(upper));
    budget_.chargeArray(bounds);
    try {
      object->fields()[i] = bounds.empty() ? Variant(SafeArray()) : Variant(SafeArray(std::move(bounds)));
    } catch (const std::length_error&) {
      raise(kOutOfMemory);
    }
  }
  if (Procedure* init = def.findMethod(u"class_initialize", {ProcKind::Sub})) {
    std::vector<Variant> none;
    callProcedure(*init, none, object.get());
  }
  return Variant(static_cast<IDispatch*>(object.get()));
}

// Whether the name after New is a variable where it stands: under Option
// Explicit such a name is declared, only no class (506, not 500).
bool Evaluator::declaresVariable(const Expr& newExpr) {
  const NewExpr& e = newExpr.as<NewExpr>();
  NameExpr name;
  name.name = e.name;
  name.lower = e.lower;
  Expr probe(newExpr.line, newExpr.column, std::move(name));
  return scope_.resolve(probe, frame(), false) != nullptr;
}

// obj.name() of a field that holds a plain value: the parentheses ask for
// an index the value does not have (5).
void Evaluator::refuseEmptyIndex(const Variant& object, const std::u16string& lowerName) {
  ScriptObject* so = asScriptObject(object, interpreter());
  if (!so) return;
  std::int32_t field = so->def().findField(lowerName);
  if (field < 0 || (!so->def().fields[static_cast<std::size_t>(field)].isPublic && so != frame().me)) return;
  const Variant& value = so->fields()[static_cast<std::size_t>(field)];
  if (!value.isArray() && !value.isObject()) raise(kInvalidCall, lowerName);
}

// Inlined into memberOf, which every member call goes through.
[[gnu::always_inline]] inline bool Evaluator::ownMember(const Variant& object, const std::u16string& lowerName, std::uint16_t flags,
                            std::vector<Variant>& args, const std::u16string& detail, Variant& result) {
  if (ScriptObject* so = asScriptObject(object, interpreter())) {
    ComPtr<IDispatch> keep(static_cast<IDispatch*>(so));
    bool allowPrivate = frames_.current() && so == frame().me;
    result = invokeObjectMember(*so, lowerName, flags, args, allowPrivate);
    return true;
  }
  // A procedure reference has nothing but its default member (a named one
  // is left to IDispatch, which refuses it): looked for only then, so that
  // members of host objects cost no more.
  if (lowerName.empty()) {
    if (ProcedureRef* ref = asProcedureRef(object, interpreter())) {
      ComPtr<IDispatch> keep(static_cast<IDispatch*>(ref));
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) raise(kNoSuchMember, detail);
      result = callProcedure(ref->procedure(), args);
      return true;
    }
  }
  return callBuiltinObject(interpreter(), object, lowerName, flags, args, detail, result);
}

Variant Evaluator::memberOf(const Variant& object, const std::u16string& lowerName, std::uint16_t flags,
                              std::vector<Variant>& args, const std::u16string& detail) {
  if (Variant r; ownMember(object, lowerName, flags, args, detail, r)) return r;
  return invokeByName(object.dispatch(), lowerName, flags, args, detail);
}

bool Evaluator::ownDefaultValue(const Variant& object, Variant& value) {
  std::vector<Variant> none;
  return ownMember(object, {}, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, {}, value);
}

void Evaluator::putMember(const Variant& object, const std::u16string& lowerName, bool isSet,
                            std::vector<Variant>& args, Variant value, const std::u16string& detail) {
  if (ScriptObject* so = asScriptObject(object, interpreter())) {
    ComPtr<IDispatch> keep(static_cast<IDispatch*>(so));
    args.push_back(std::move(value));
    invokeObjectMember(*so, lowerName, isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, args,
                       so == frame().me);
    return;
  }
  putByName(object.dispatch(), lowerName, isSet, args, std::move(value), detail);
}

Variant Evaluator::invokeObjectMember(ScriptObject& object, const std::u16string& lowerName, std::uint16_t flags,
                                        std::vector<Variant>& args, bool allowPrivate) {
  const ClassDef& def = object.def();
  if (lowerName.empty()) {
    // The default member.
    Procedure* m = def.defaultMethod();
    if (!m) raise(kNoSuchMember, def.name);
    return invokeObjectMember(object, m->lower, flags, args, true);
  }
  bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  std::int32_t field = def.findField(lowerName);
  if (field >= 0 && (allowPrivate || def.fields[static_cast<std::size_t>(field)].isPublic)) {
    Variant& slot = object.fields()[static_cast<std::size_t>(field)];
    if (put) {
      if (args.empty()) raise(kWrongArgCount, lowerName);
      Variant value = std::move(args.back());
      args.pop_back();
      if ((flags & DISPATCH_PROPERTYPUTREF) && !value.isObject()) raise(kObjectRequired);
      if (!(flags & DISPATCH_PROPERTYPUTREF) && value.isObject()) value = scalarValue(value);
      if (args.empty()) {
        slot = std::move(value);
      } else {
        if (!slot.isArray()) raise(slot.isObject() ? kTypeMismatch : kNoSuchMember, lowerName);
        arrayElement(slot, args, Expr()) = std::move(value);
      }
      return Variant();
    }
    if (args.empty()) return slot;
    if (!slot.isArray()) raise(slot.isObject() ? kTypeMismatch : kNoSuchMember, lowerName);
    return indexArray(slot, args, Expr());
  }
  Procedure* m;
  if (put) {
    // Set needs a Property Set; a Property Let takes a plain value.
    m = (flags & DISPATCH_PROPERTYPUTREF) ? def.findMethod(lowerName, {ProcKind::PropertySet})
                                          : def.findMethod(lowerName, {ProcKind::PropertyLet, ProcKind::PropertySet});
  } else {
    m = def.findMethod(lowerName, {ProcKind::Function, ProcKind::Sub, ProcKind::PropertyGet});
  }
  if (!m || (!m->isPublic && !allowPrivate)) raise(kNoSuchMember, def.name + u"." + lowerName);
  return callProcedure(*m, args, &object);
}

}  // namespace clavo::vbscript
