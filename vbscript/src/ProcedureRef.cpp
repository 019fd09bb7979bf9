/*
 * Turns a COM call on a procedure reference into a script call. Only the default member works, by
 * method or property get, with positional arguments. Names never resolve, and a call after the
 * interpreter's token has expired fails.
 */
#include "ProcedureRef.h"

#include "Interpreter.h"

namespace clavo::vbscript {

using namespace com;

HRESULT ProcedureRef::GetIDsOfNames(const Guid&, const char16_t* const*, std::uint32_t count, LCID, DISPID* ids) {
  if (!ids) return E_POINTER;
  // No name is known, so each id is set to unknown.
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT ProcedureRef::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params, Variant* result,
                             ExcepInfo* excepInfo, std::uint32_t*) {
  if (alive_.expired()) return E_UNEXPECTED;
  if (id != DISPID_VALUE || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (params && params->cNamedArgs) return DISP_E_NONAMEDARGS;
  std::uint32_t count = params ? params->cArgs : 0;
  if (count != proc_.params.size()) return DISP_E_BADPARAMCOUNT;
  std::vector<Variant> args;
  args.reserve(count);
  // rgvarg holds arguments last to first, so they are read in reverse. A ByRef argument is passed
  // as a reference to its target, so the procedure can write back.
  for (std::uint32_t i = count; i-- > 0;) {
    Variant& a = params->rgvarg[i];
    args.push_back(a.isByRef() ? Variant::byRef(&a.deref()) : a);
  }
  // Holds this object until the call returns, even if the script drops its last reference.
  ComPtr<ProcedureRef> keep(this);
  Variant r;
  HRESULT hr = in_.host().runScript([&] { r = in_.callProcedure(proc_, args); }, excepInfo);
  // The script error's details reach the caller through excepInfo, filled by runScript.
  if (failed(hr)) return DISP_E_EXCEPTION;
  if (result) *result = std::move(r);
  return S_OK;
}

ProcedureRef* asProcedureRef(const Variant& v, const Interpreter& in) {
  ProcedureRef* ref = engineObjectIn<ProcedureRef>(v);
  return ref && ref->belongsTo(in) ? ref : nullptr;
}

}  // namespace clavo::vbscript
