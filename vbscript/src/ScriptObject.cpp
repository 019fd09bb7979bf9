/*
 * Gives script-class instances a dispatch interface: GetIDsOfNames maps a public field to an id
 * counted from 1 and a public method to an id counted from 100000, and Invoke maps the id back to
 * the member's lowercase name for the interpreter. The constructor and destructor register and
 * unregister the object with the interpreter's registry, and Release hands the object to that
 * registry before its last reference goes, so Class_Terminate can run.
 */
#include "ScriptObject.h"

#include <functional>

#include "Errors.h"
#include "Interpreter.h"

namespace clavo::vbscript {

using namespace com;

namespace {
constexpr DISPID kFieldBase = 1;
constexpr DISPID kMethodBase = 100000;
}  // namespace

ScriptObject::ScriptObject(Interpreter& in, std::weak_ptr<int> alive, const ClassDef& def)
    : EngineDispatch(in, std::move(alive)), def_(def), fields_(def.fields.size()) {
  in_.objects().remember(this);
}

ScriptObject::~ScriptObject() {
  // When alive() reports false the registry is left alone.
  if (!alive()) return;
  in_.objects().forget(this);
  in_.objects().release(std::move(fields_));
}

ULONG ScriptObject::Release() {
  // Only the last reference, only once (terminated_ is set before the hand-off), and only for a
  // class with a Class_Terminate Sub.
  if (refCount() == 1 && !terminated_ && alive() && def_.findMethod(u"class_terminate", {ProcKind::Sub})) {
    terminated_ = true;
    in_.objects().terminate(this);  // holds its own reference while Class_Terminate is due
  }
  return EngineDispatch::Release();
}

HRESULT ScriptObject::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                    DISPID* ids) {
  std::u16string lower;
  if (HRESULT hr = firstNameLower(names, count, ids, lower); hr != S_OK) return hr;
  std::int32_t field = def_.findField(lower);
  if (field >= 0 && def_.fields[field].isPublic) {
    ids[0] = kFieldBase + field;
    // Extra names (named arguments) fail, though ids[0] is already written.
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  for (std::size_t i = 0; i < def_.methods.size(); ++i) {
    if (def_.methods[i]->lower == lower && def_.methods[i]->isPublic) {
      ids[0] = kMethodBase + static_cast<DISPID>(i);
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT ScriptObject::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params, Variant* result,
                             ExcepInfo* excepInfo, std::uint32_t*) {
  if (alive_.expired()) return E_UNEXPECTED;
  std::u16string name;
  if (id == DISPID_VALUE) {
    name.clear();
  } else if (id >= kFieldBase && id < kFieldBase + static_cast<DISPID>(def_.fields.size())) {
    name = def_.fields[id - kFieldBase].lower;
  } else if (id >= kMethodBase && id < kMethodBase + static_cast<DISPID>(def_.methods.size())) {
    name = def_.methods[id - kMethodBase]->lower;
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  std::vector<Variant> args;
  if (params)
    for (std::uint32_t i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i].deref());
  // The member may drop every other reference to this object while it runs.
  ComPtr<ScriptObject> keep(this);
  Variant r;
  HRESULT hr = in_.host().runScript([&] { r = in_.invokeObjectMember(*this, name, flags, args, false); }, excepInfo);
  if (failed(hr)) return DISP_E_EXCEPTION;
  if (result) *result = std::move(r);
  return S_OK;
}

ScriptObject* asScriptObject(const Variant& v, const Interpreter& in) {
  ScriptObject* object = engineObjectIn<ScriptObject>(v);
  return object && object->alive() && object->owner() == &in ? object : nullptr;
}

}  // namespace clavo::vbscript
