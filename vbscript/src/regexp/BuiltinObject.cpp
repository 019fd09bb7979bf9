/*
 * Implements the IDispatch side shared by the built-in objects. Names resolve through a scan of
 * the fixed member table. Invoke rebuilds the caller's arguments in source order, holds a
 * reference to the object, and runs the subclass's `call`. Members flagged by runsLong run under
 * the host's script runner; the rest run directly, with thrown script errors turned into DISP_E
 * results. callBuiltinObject is the direct path for the owning interpreter, where errors stay
 * thrown script errors.
 */
#include "BuiltinObject.h"

#include <new>

#include "../Errors.h"

namespace clavo::vbscript {

using namespace com;

// The comparison is exact, so the caller must lower-case the name first; when two entries share a
// name, the first one in the table wins.
DISPID BuiltinObject::idOf(std::u16string_view lowerName) const {
  for (const Member& m : members_)
    if (m.lowerName == lowerName) return m.id;
  return DISPID_UNKNOWN;
}

void BuiltinObject::expectArgs(const std::vector<Variant>& args, std::size_t min, std::size_t max) {
  if (args.size() < min || args.size() > max) raise(kWrongArgCount);
}

// Either put form counts, so a Let and a Set assignment take the same path in `call`.
bool BuiltinObject::isPut(std::uint16_t flags) { return flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF); }

HRESULT BuiltinObject::GetTypeInfoCount(std::uint32_t* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT BuiltinObject::GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = makeNamedTypeInfo(std::u16string(typeName_)).detach();
  return S_OK;
}

HRESULT BuiltinObject::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                     DISPID* ids) {
  std::u16string lower;
  if (HRESULT hr = firstNameLower(names, count, ids, lower); hr != S_OK) return hr;
  ids[0] = idOf(lower);
  if (ids[0] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  // Only the first name is resolved: with more names, ids[0] is still filled but the call answers
  // DISP_E_UNKNOWNNAME.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT BuiltinObject::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params, Variant* result,
                              ExcepInfo* excepInfo, std::uint32_t*) {
  if (!alive()) return E_UNEXPECTED;
  // A property put may carry one named argument (the assigned value); any other call may carry
  // none.
  if (params && params->cNamedArgs > (isPut(flags) ? 1u : 0u)) return DISP_E_NONAMEDARGS;
  std::vector<Variant> args;
  // rgvarg holds the arguments last-first, so walking down from cArgs-1 gives source order; with
  // cArgs 2 the list becomes rgvarg[1], rgvarg[0].
  if (params)
    for (std::uint32_t i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i].deref());
  // The extra reference keeps the object alive until `call` returns, even if the member drops the
  // last other reference.
  ComPtr<BuiltinObject> keep(this);
  Variant r;
  if (runsLong(id)) {
    if (failed(cx_.host.runScript([&] { r = call(id, flags, args); }, excepInfo))) return DISP_E_EXCEPTION;
  } else {
    try {
      r = call(id, flags, args);
    } catch (const ScriptException& ex) {
      const ScriptFailure& f = ex.failure;
      // A missing member is reported as DISP_E_MEMBERNOTFOUND, not as an exception with details.
      if (f.number == kNoSuchMember) return DISP_E_MEMBERNOTFOUND;
      if (excepInfo) *excepInfo = excepInfoOf(f);
      return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  // `result` is written only on success; every error path above leaves it untouched.
  if (result) *result = std::move(r);
  return S_OK;
}

bool callBuiltinObject(const Interpreter& in, const Variant& object, const std::u16string& lowerName,
                       std::uint16_t flags, std::vector<Variant>& args, const std::u16string& detail,
                       Variant& result) {
  BuiltinObject* o = engineObjectIn<BuiltinObject>(object);
  // Answers false with `result` untouched for anything that is not a live built-in object of this
  // interpreter.
  if (!o || !o->alive() || o->owner() != &in) return false;
  ComPtr<BuiltinObject> keep(o);
  // An empty name selects the default member, so `obj(args)` reaches DISPID_VALUE.
  DISPID id = lowerName.empty() ? DISPID_VALUE : o->idOf(lowerName);
  if (id == DISPID_UNKNOWN) raise(kNoSuchMember, detail);
  result = o->call(id, flags, args);
  return true;
}

}  // namespace clavo::vbscript
