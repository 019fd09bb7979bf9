#pragma once
// GetRef: a procedure as an object. Calling its default member (what a host
// does with an event handler, or a script with f(args)) calls the
// procedure; it refuses calls once its engine is closed or reset.
#include <memory>

#include "Ast.h"
#include "EngineDispatch.h"

namespace clavo::vbscript {

class Interpreter;

class ProcedureRef : public EngineDispatch<ProcedureRef> {
 public:
  static constexpr com::Guid kIid = com::guid("9B1E5C3D-7A24-4F0B-A6D8-3C5E1F2B4A97");

  ProcedureRef(Interpreter& in, std::weak_ptr<int> alive, Procedure& proc)
      : EngineDispatch(in, std::move(alive)), proc_(proc) {}

  Procedure& procedure() const { return proc_; }
  bool belongsTo(const Interpreter& in) const { return alive() && owner() == &in; }

  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;

 private:
  Procedure& proc_;
};

// The procedure reference of `in` in a value, or nullptr.
ProcedureRef* asProcedureRef(const com::Variant& v, const Interpreter& in);

}  // namespace clavo::vbscript
