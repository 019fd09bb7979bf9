#pragma once
// The base of the engine's own IDispatch objects (script objects, procedure
// references): QueryInterface answers the class's identifying GUID (kIid)
// so that the engine recognises its objects in any value and takes a direct
// path to them. They belong to an interpreter and refuse calls once it is
// gone.
#include <memory>
#include <string>

#include "DispatchBase.h"

namespace clavo::vbscript {

class Interpreter;

template <class Derived>
class EngineDispatch : public UntypedDispatch {
 public:
  EngineDispatch(Interpreter& in, std::weak_ptr<int> alive) : in_(in), alive_(std::move(alive)) {}
  bool alive() const { return !alive_.expired(); }
  const Interpreter* owner() const { return &in_; }

 protected:
  // The common start of GetIDsOfNames (vbscript::firstNameLower), which
  // also refuses the call once the interpreter is gone.
  com::HRESULT firstNameLower(const char16_t* const* names, std::uint32_t count, com::DISPID* ids,
                              std::u16string& lower) const {
    if (com::HRESULT hr = vbscript::firstNameLower(names, count, ids, lower); hr != com::S_OK) return hr;
    return alive() ? com::S_OK : com::E_UNEXPECTED;
  }

  com::HRESULT queryExtra(const com::Guid& riid, void** out) override {
    if (riid == Derived::kIid) {
      AddRef();
      *out = static_cast<Derived*>(this);
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }

  Interpreter& in_;
  std::weak_ptr<int> alive_;  // expires with the interpreter
};

// The engine object of class T in a value, or nullptr; the value keeps it.
template <class T>
T* engineObjectIn(const com::Variant& vIn) {
  const com::Variant& v = vIn.deref();
  if (!v.isObject() || !v.unknownPtr()) return nullptr;
  void* out = nullptr;
  if (com::failed(v.unknownPtr()->QueryInterface(T::kIid, &out)) || !out) return nullptr;
  auto* object = static_cast<T*>(out);
  object->Release();  // the value holds a reference
  return object;
}

}  // namespace clavo::vbscript
