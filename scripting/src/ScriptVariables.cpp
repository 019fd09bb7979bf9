/*
 * Provides script-visible named variables. ThsVarInvoke keeps an ordered list of name/ThsVariant
 * pairs, matched by sameText, and serves them as properties only where the ThsInvoke base has no
 * member of that name. Scripts add and remove entries through the registered addvar and deletevar
 * methods. Each change is reported to the holder's OnVarAdd, OnVarChange and OnVarDelete handlers,
 * which may change the list or, on a put, veto or replace the value. The staticClassInfo functions
 * describe the three classes to the model, ThsVariant with Value and Name properties.
 */
#include "clavo/scripting/ScriptVariables.h"

#include "clavo/platform/CodePage.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting {

using com::Variant;

// Built once on first call as a function-local static and shared by every later caller.
const model::ClassInfo& ThsVar::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<ThsVar>("ThsVar", &model::TPersistent::staticClassInfo()).build();
  return info;
}

const model::ClassInfo& ThsVariant::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<ThsVariant>("ThsVariant", &model::TPersistent::staticClassInfo())
          .variant<Variant>("Value", &ThsVariant::GetValue, &ThsVariant::SetValue)
          // Looked up as a member name, so kept as the member names are.
          .string(
              "Name", [](const ThsVariant& v) { return AnsiString(v.Name()); },
              [](ThsVariant& v, const AnsiString& name) { v.SetName(name.bytes()); })
          .build();
  return info;
}

const model::ClassInfo& ThsVarInvoke::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<ThsVarInvoke>("ThsVarInvoke", &ThsInvoke::staticClassInfo()).build();
  return info;
}

ThsVarInvoke::~ThsVarInvoke() = default;  // variables go without events

// Linear scan where the first match wins. DeleteVar resets the pointer but leaves the pair in
// place, so FindVar then returns nullptr for that name.
int ThsVarInvoke::indexOf(std::string_view name) const {
  for (size_t i = 0; i < vars_.size(); ++i)
    if (sameText(vars_[i].first, name)) return int(i);
  return -1;
}

ThsVariant* ThsVarInvoke::FindVar(std::string_view name) const {
  int i = indexOf(name);
  return i < 0 ? nullptr : vars_[size_t(i)].second.get();
}

void ThsVarInvoke::AddVar(const std::string& name, const Variant& value) {
  // Duplicate names are ignored. The check repeats after OnVarAdd because the handler may have
  // added the name itself.
  if (indexOf(name) >= 0) return;
  if (ThsVar* h = holder(); h && h->OnVarAdd) h->OnVarAdd(this, name);
  if (indexOf(name) >= 0) return;  // the handler added it meanwhile
  vars_.emplace_back(name, std::make_unique<ThsVariant>(name, value));
  if (ThsVar* h = holder(); h && h->OnVarChange) {
    bool canChange = true;
    Variant newValue = value;
    // The change is reported with integer 0 as the old value. The handler's canChange and newValue
    // are not read back, so the stored value stays `value`.
    h->OnVarChange(this, name, canChange, Variant(std::int32_t(0)), newValue);
  }
}

void ThsVarInvoke::DeleteVar(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) return;
  // Resetting instead of erasing keeps the positions of the other entries unchanged.
  vars_[size_t(i)].second.reset();
  if (ThsVar* h = holder(); h && h->OnVarDelete) h->OnVarDelete(this, name);
}

void ThsVarInvoke::RegisterMembers() {
  ThsInvoke::RegisterMembers();
  AddMethod("addvar", &ThsVarInvoke::DoAddVar);
  AddMethod("deletevar", &ThsVarInvoke::DoDeleteVar);
}

bool ThsVarInvoke::HasMember(std::string_view name) {
  // Base members win; a name counts as a variable only when ThsInvoke does not know it.
  return ThsInvoke::HasMember(name) || FindVar(MemberName(name)) != nullptr;
}

bool ThsVarInvoke::Invoke(ThsInvokeKind kind, std::string_view name, const Variant& args, Variant& result) {
  // The base is tried first. Variables then answer only get and put, and calling a variable as a
  // method is left unhandled (false).
  if (ThsInvoke::Invoke(kind, name, args, result)) return true;
  std::string key = MemberName(name);
  ThsVariant* var = FindVar(key);
  if (!var) return false;
  switch (kind) {
    case ikGet:
      result = var->GetValue();
      return true;
    case ikPut: {
      // The new value is the first argument. The handler may clear canChange to veto the write or
      // replace newValue.
      Variant newValue = ArgElement(args, 0);
      bool canChange = true;
      if (ThsVar* h = holder(); h && h->OnVarChange) {
        Variant oldValue = var->GetValue();
        h->OnVarChange(this, key, canChange, oldValue, newValue);
      }
      // The handler may have deleted the variable.
      if (canChange)
        if (ThsVariant* still = FindVar(key)) still->SetValue(newValue);
      return true;
    }
    case ikMethod:
      return false;
  }
  return false;
}

void ThsVarInvoke::DoAddVar(ThsInvokeKind kind, const std::string& name, const Variant& args, Variant&) {
  // AddVar may only be called, not assigned to. The name comes from argument 0 and the value from
  // argument 1, and ArgElement throws when either is missing.
  if (kind == ikPut) RaiseInvalidArgs(name, "syntax: AddVar aNameOfaVar, aValue");
  std::string varName = utf16ToAnsi(VarToText(ArgElement(args, 0))).bytes();
  AddVar(varName, ArgElement(args, 1));
}

void ThsVarInvoke::DoDeleteVar(ThsInvokeKind kind, const std::string& name, const Variant& args, Variant&) {
  // Also rejected when the arguments are not an array at all.
  if (kind == ikPut || !args.deref().isArray()) RaiseInvalidArgs(name, "syntax: DeleteVar aNameOfaVar");
  DeleteVar(utf16ToAnsi(VarToText(ArgElement(args, 0))).bytes());
}

}  // namespace clavo::scripting
