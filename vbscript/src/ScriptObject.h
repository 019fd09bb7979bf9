#pragma once
// Objects of script classes (New ClassName). They are IDispatch objects, so
// the host and other scripts reach them like any object; calls from the
// same engine take a direct path that keeps error positions.
#include <memory>
#include <vector>

#include "Ast.h"
#include "EngineDispatch.h"

namespace clavo::vbscript {

class Interpreter;

class ScriptObject : public EngineDispatch<ScriptObject> {
 public:
  // Identifies objects of this engine's classes through QueryInterface.
  static constexpr com::Guid kIid = com::guid("6E4C2B7A-1D3F-4A59-8B0E-2F7C9D1A5E36");

  ScriptObject(Interpreter& in, std::weak_ptr<int> alive, const ClassDef& def);
  ~ScriptObject() override;

  const ClassDef& def() const { return def_; }
  std::vector<com::Variant>& fields() { return fields_; }
  // True the first time: Class_Terminate runs once.
  bool markTerminated() {
    bool first = !terminated_;
    terminated_ = true;
    return first;
  }

  // The last reference going runs Class_Terminate first.
  com::ULONG Release() override;

  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;

 private:
  const ClassDef& def_;
  std::vector<com::Variant> fields_;
  bool terminated_ = false;
};

// The script object of `in` in a value, or nullptr (also for objects of
// another engine or of a closed one).
ScriptObject* asScriptObject(const com::Variant& v, const Interpreter& in);

}  // namespace clavo::vbscript
