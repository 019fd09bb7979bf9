/*
 * Exposes one model object to scripts: a member name, trimmed and lowercased, is resolved to a
 * built-in handler or to a published property, and then run. Built-ins live in members_, a vector
 * of name and handler pairs that HasMember registers and sorts on first use. findMember returns
 * nothing until that registration has happened. Property gets and puts go through the dispatch
 * wrapper wrapper_. Argument helpers check script argument arrays and throw EhsInvalidArgCount
 * with a syntax hint. The built-ins return the object, create model objects by class name, change
 * the script context, or read ordinal properties as text.
 */
#include "clavo/scripting/Invoker.h"

#include <algorithm>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/PropertyValues.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting {

using com::Variant;

const model::ClassInfo& ThsInvoke::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<ThsInvoke>("ThsInvoke", &model::TPersistent::staticClassInfo()).build();
  return info;
}

ThsInvoke::ThsInvoke(model::TObject* object) : object_(object) {}

ThsInvoke::~ThsInvoke() { ClearMembers(); }

// Bytes up to and including space are trimmed at both ends, so " Get\t" becomes "get".
std::string ThsInvoke::MemberName(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  return lowerCase(name);
}

model::TComponent* ThsInvoke::GetOwnerComponent() const {
  return dynamic_cast<model::TComponent*>(Object());
}

// The lookup is a linear scan; a duplicate name is ignored, so the first handler registered for a
// name wins.
void ThsInvoke::AddMethod(std::string_view name, Handler handler) {
  std::string key = MemberName(name);
  for (const auto& m : members_)
    if (m.first == key) return;
  members_.emplace_back(std::move(key), std::move(handler));
}

void ThsInvoke::ClearMembers() { members_.clear(); }

// The table holds six names over four handlers: get and getinstance share DoGetInstance, and
// script and classtype share DoScript.
void ThsInvoke::RegisterMembers() {
  registered_ = true;
  AddMethod("self", &ThsInvoke::DoSelf);
  AddMethod("get", &ThsInvoke::DoGetInstance);
  AddMethod("getinstance", &ThsInvoke::DoGetInstance);
  AddMethod("script", &ThsInvoke::DoScript);
  AddMethod("classtype", &ThsInvoke::DoScript);
  AddMethod("ordpropasstring", &ThsInvoke::DoOrdPropAsString);
}

const ThsInvoke::Handler* ThsInvoke::findMember(const std::string& lowerName) const {
  if (!registered_) return nullptr;
  // Binary search, which is valid only on members_ sorted by name; HasMember sorts the table right
  // after registering.
  auto it = std::lower_bound(members_.begin(), members_.end(), lowerName,
                             [](const auto& m, const std::string& n) { return m.first < n; });
  if (it == members_.end() || it->first != lowerName) return nullptr;
  return &it->second;
}

bool ThsInvoke::HasMember(std::string_view name) {
  // Registration and sorting happen once, on the first query.
  if (!registered_) {
    RegisterMembers();
    registered_ = true;
    std::stable_sort(members_.begin(), members_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  std::string key = MemberName(name);
  // Properties are looked up on the invoker's own class, not on the wrapped object's.
  return findMember(key) != nullptr || classInfo().findProp(key) != nullptr;
}

bool ThsInvoke::Invoke(ThsInvokeKind kind, std::string_view name, const Variant& args, Variant& result) {
  std::string key = MemberName(name);
  if (const Handler* handler = findMember(key); handler && *handler) {
    Handler call = *handler;  // the handler may change the member table
    call(kind, key, args, result);
    return true;
  }
  // Properties serve only get and put; any other kind, or a missing wrapper, falls through to
  // false.
  if (kind == ikGet && wrapper_ && classInfo().findProp(key)) {
    wrapper_->GetPropValue(this, key, nullptr, result);
    return true;
  }
  if (kind == ikPut && wrapper_ && classInfo().findProp(key)) {
    // Only the first argument is used as the value that is put.
    wrapper_->SetPropValue(this, key, ArgElement(args, 0), nullptr);
    return true;
  }
  return false;
}

com::HRESULT ThsInvoke::QueryInterface(const com::Guid& riid, void** out) {
  if (!out) return com::E_POINTER;
  // Both interfaces are answered with the same IhsObjectRef pointer; any other interface yields
  // E_NOINTERFACE and a null out.
  if (riid == com::IUnknown::iid || riid == IhsObjectRef::iid) {
    *out = static_cast<IhsObjectRef*>(this);
    return com::S_OK;
  }
  *out = nullptr;
  return com::E_NOINTERFACE;
}

void ThsInvoke::RaiseInvalidArgs(std::string_view name, std::string_view text) {
  std::string message = formatMessage("Params for %s are invalid.", {name});
  if (!text.empty()) {
    message += "\r\n";
    message += text;
  }
  throw EhsInvalidArgCount(message);
}

void ThsInvoke::CheckArgCount(const Variant& args, int minIndex, std::string_view name, std::string_view syntax) {
  // deref() looks through a by-reference argument, and a non-array means no arguments at all.
  // minIndex is the highest index needed, so reading index 1 needs an upper bound of at least 1.
  if (!args.deref().isArray())
    RaiseInvalidArgs(name, "There are no parameters.\r\n" + std::string(syntax));
  if (ArgUpperBound(args) < minIndex)
    RaiseInvalidArgs(name, "There are not enough parameters.\r\n" + std::string(syntax));
}

AnsiString ThsInvoke::GetStrArg(const Variant& args, int index, std::string_view name, std::string_view syntax) {
  CheckArgCount(args, index, name, syntax);
  // A conversion failure becomes the same invalid-arguments error. RaiseInvalidArgs always throws,
  // so nothing is returned after the catch.
  try {
    return utf16ToAnsi(VarToText(ArgElement(args, index)));
  } catch (const std::exception&) {
    RaiseInvalidArgs(name, syntax);
  }
}

std::int32_t ThsInvoke::GetIntArg(const Variant& args, int index, std::string_view name, std::string_view syntax) {
  CheckArgCount(args, index, name, syntax);
  try {
    return VarToInt(ArgElement(args, index));
  } catch (const std::exception&) {
    RaiseInvalidArgs(name, syntax);
  }
}

com::ComPtr<com::IDispatch> ThsInvoke::CreateInstance(std::string_view className) {
  const model::ClassInfo* cls = model::GetClass(className);
  // A name that is not registered is retried with a leading T: "Foo" finds "TFoo".
  if (!cls) cls = model::GetClass(std::string(className).insert(0, 1, 'T'));
  // Only classes that the model can build by name: a window never is one.
  if (!cls || !cls->create) throw Exception("Class not created " + escapeControls(ansiToUtf8(AnsiView(className))));
  // A new component is owned by this invoker's object when that object is a component. Otherwise,
  // and for every non-component, the wrapper owns and frees the new object.
  model::TComponent* owner = cls->isComponent ? GetOwnerComponent() : nullptr;
  model::TObject* created = cls->create(owner);
  // A sound made on a keyboard's object plays for that keyboard.
  if (auto* sound = dynamic_cast<model::TqnKBSound*>(created)) sound->SetKeyboard(model::HostKeyboardOf(Object()));
  ThsVCL2Dispatch* wrapper = GetDispatchWrapper(created);
  wrapper->SetOwnsObject(owner == nullptr);
  wrapper->SetContext(Context());
  return com::ComPtr<com::IDispatch>(wrapper);
}

void ThsInvoke::DoSelf(ThsInvokeKind, const std::string&, const Variant&, Variant& result) {
  // A counted stand-in rather than the invoker itself, so a script that keeps
  // the value past the invoker's life holds nothing that was freed.
  auto ref = makeObjectRef(Object());
  result = Variant::unknown(ref.get());
}

void ThsInvoke::DoGetInstance(ThsInvokeKind, const std::string&, const Variant& args, Variant& result) {
  // The class name comes from the first argument.
  std::string className = utf16ToAnsi(VarToText(ArgElement(args, 0))).bytes();
  result = Variant(CreateInstance(className));
}

void ThsInvoke::DoScript(ThsInvokeKind, const std::string&, const Variant& args, Variant&) {
  const Variant& v = ArgElement(args, 0);
  model::TObject* object = nullptr;
  // Anything but a non-null object argument sets the context to nullptr.
  if ((v.vt() == com::VT_DISPATCH || v.vt() == com::VT_UNKNOWN) && v.unknownPtr())
    object = VariantToObject(v);
  SetContext(object);
}

void ThsInvoke::DoOrdPropAsString(ThsInvokeKind kind, const std::string& name, const Variant& args,
                                  Variant& result) {
  if (kind == ikPut)
    RaiseInvalidArgs(name,
                     "syntax: OrdPropAsString aObject, \"aPropName\"\r\nor as : OrdPropAsString aObject, "
                     "\"aPropName\"");
  // An object first names whose property is read; without one, this
  // invoker's own object's.
  model::TObject* other = VariantToObject(ArgElement(args, 0));
  // With an object first, the property name is the second argument; otherwise it is the first.
  // Properties other than named colours, enumerations and sets yield an empty string.
  const std::string propName = utf16ToAnsi(VarToText(ArgElement(args, other ? 1 : 0))).bytes();
  result = Variant(ansiToUtf16(AnsiView(GetOrdPropAsString(other ? other : Object(), propName))));
}

}  // namespace clavo::scripting
