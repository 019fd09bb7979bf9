/*
 * Exposes the running interpreter's globals by position: GetIDsOfNames turns a name into its index
 * plus one, and Invoke maps that DISPID back to the entry, then reads or writes a variable or runs
 * a procedure through the engine.
 */
#include "ScriptDispatch.h"

namespace clavo::vbscript {

using namespace com;

HRESULT ScriptDispatch::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                      DISPID* ids) {
  std::u16string lower;
  if (HRESULT hr = firstNameLower(names, count, ids, lower); hr != S_OK) return hr;
  Interpreter* in = engine_->interpreter();
  if (!in) return E_UNEXPECTED;
  GlobalEntry* g = in->globals().find(lower);
  if (!g) return DISP_E_UNKNOWNNAME;
  // Adding one keeps zero out of the DISPIDs; Invoke subtracts it again and refuses anything below
  // one.
  ids[0] = static_cast<DISPID>(in->globals().indexOf(g) + 1);
  // Only the first name is looked up; with more names the first ID is still filled in, but the
  // call reports unknown names.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ScriptDispatch::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params,
                               Variant* result, ExcepInfo* excepInfo, std::uint32_t*) {
  Interpreter* in = engine_->interpreter();
  if (!in) return E_UNEXPECTED;
  if (id < 1 || static_cast<std::size_t>(id) > in->globals().count()) return DISP_E_MEMBERNOTFOUND;
  GlobalEntry& g = in->globals().at(static_cast<std::size_t>(id - 1));
  std::uint32_t named = params ? params->cNamedArgs : 0;
  std::uint32_t count = params ? params->cArgs : 0;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (g.proc || g.isConst) return DISP_E_MEMBERNOTFOUND;
    if (count != 1) return DISP_E_BADPARAMCOUNT;
    // deref makes a by-reference argument store the value it points at, not the reference itself.
    g.value = params->rgvarg[0].deref();
    return S_OK;
  }
  if (named) return DISP_E_NONAMEDARGS;
  if (!g.proc) {
    if (!(flags & DISPATCH_PROPERTYGET) || count) return DISP_E_MEMBERNOTFOUND;
    if (result) *result = g.value;
    return S_OK;
  }
  if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (count != g.proc->params.size()) return DISP_E_BADPARAMCOUNT;
  // Arguments in source order; a by-reference argument lets the procedure
  // write back into the caller's variant.
  std::vector<Variant> args;
  args.reserve(count);
  // rgvarg holds the arguments last first, so walking it from the end gives source order.
  for (std::uint32_t i = count; i-- > 0;) {
    Variant& a = params->rgvarg[i];
    args.push_back(a.isByRef() ? Variant::byRef(&a.deref()) : a);
  }
  Procedure* proc = g.proc;
  Variant r;
  // Running through the engine applies the run budget and its error reporting to the procedure.
  HRESULT hr = engine_->run([&] { r = in->callProcedure(*proc, args); }, excepInfo);
  // Any failure of the run becomes DISP_E_EXCEPTION, whatever HRESULT run returned.
  if (failed(hr)) return DISP_E_EXCEPTION;
  if (result) *result = std::move(r);
  return S_OK;
}

}  // namespace clavo::vbscript
