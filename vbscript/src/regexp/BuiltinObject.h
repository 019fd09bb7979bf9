#pragma once
// The base of the engine's built-in classes (RegExp and the collections it
// gives): members by name from a fixed table, TypeName from a type name,
// and two ways in. Script code of the owning engine calls `call` directly,
// so that its errors (the run-time budget included) leave as script
// errors; other callers go through IDispatch::Invoke, which turns errors
// into DISP_E_EXCEPTION.
#include <span>
#include <string_view>
#include <vector>

#include "../BuiltinContext.h"
#include "../EngineDispatch.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

class BuiltinObject : public EngineDispatch<BuiltinObject> {
 public:
  static constexpr com::Guid kIid = com::guid("3F7A1C92-5B4E-4D06-9E21-8C6B0A7D3E45");

  struct Member {
    std::u16string_view lowerName;
    com::DISPID id;
  };

  BuiltinObject(BuiltinContext& cx, std::u16string_view typeName, std::span<const Member> members)
      : EngineDispatch(cx.interpreter, cx.alive), cx_(cx), typeName_(typeName), members_(members) {}

  // A member by lower-case name, or DISPID_UNKNOWN.
  com::DISPID idOf(std::u16string_view lowerName) const;
  // Runs member `id` for script code (arguments in source order); errors
  // are thrown as script errors.
  virtual com::Variant call(com::DISPID id, std::uint16_t flags, std::vector<com::Variant>& args) = 0;

  com::HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  com::HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo** info) override;
  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;

 protected:
  // Members that run script-length work (a match): a caller from outside
  // the script runs them under the engine's budget, like script code.
  virtual bool runsLong(com::DISPID) const { return false; }
  // Error 450 unless the call passes between `min` and `max` arguments.
  static void expectArgs(const std::vector<com::Variant>& args, std::size_t min, std::size_t max);
  static bool isPut(std::uint16_t flags);

  BuiltinContext& cx_;

 private:
  std::u16string_view typeName_;
  std::span<const Member> members_;
};

// When `object` is a built-in object of `in`, calls its member `lowerName`
// (the default member when empty) into `result` and answers true (error 438
// for a name it lacks).
bool callBuiltinObject(const Interpreter& in, const com::Variant& object, const std::u16string& lowerName,
                       std::uint16_t flags, std::vector<com::Variant>& args, const std::u16string& detail,
                       com::Variant& result);

}  // namespace clavo::vbscript
