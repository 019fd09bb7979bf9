#pragma once
// Objects of script classes (New ClassName). They are IDispatch objects, so
// the host and other scripts reach them like any object; calls from the
// same engine take a direct path that keeps error positions.
#include <memory>
#include <vector>

#include "Ast.h"
#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

class Interpreter;

class ScriptObject : public com::ComObject<com::IDispatch> {
 public:
  // Identifies objects of this engine's classes through QueryInterface.
  static constexpr com::Guid kIid = com::guid("6E4C2B7A-1D3F-4A59-8B0E-2F7C9D1A5E36");

  ScriptObject(Interpreter& in, std::weak_ptr<int> alive, const ClassDef& def);
  ~ScriptObject() override;

  const ClassDef& def() const { return def_; }
  // The class and the methods live in the interpreter: nothing may be used
  // once it is gone.
  bool alive() const { return !alive_.expired(); }
  const Interpreter* owner() const { return &in_; }
  std::vector<com::Variant>& fields() { return fields_; }

  com::HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  com::HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override;
  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;

 protected:
  com::HRESULT queryExtra(const com::Guid& riid, void** out) override;

 private:
  Interpreter& in_;
  std::weak_ptr<int> alive_;  // expires with the interpreter
  const ClassDef& def_;
  std::vector<com::Variant> fields_;
};

// The script object of `in` in a value, or nullptr (also for objects of
// another engine or of a closed one).
ScriptObject* asScriptObject(const com::Variant& v, const Interpreter& in);

}  // namespace clavo::vbscript
