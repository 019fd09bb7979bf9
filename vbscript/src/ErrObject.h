#pragma once
// The script's Err object: the last error caught under On Error Resume
// Next, with Number (default member), Description, Source, HelpFile,
// HelpContext, Clear and Raise.
#include "Errors.h"
#include "DispatchBase.h"

namespace clavo::vbscript {

class ErrObject : public UntypedDispatch {
 public:
  void set(const ScriptFailure& f);
  void clear();
  // The error Err.Raise with these arguments raises.
  ScriptFailure raised(const std::vector<com::Variant>& args) const;

  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count,
                             com::LCID, com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags,
                      com::DispParams* params, com::Variant* result, com::ExcepInfo* info,
                      std::uint32_t*) override;

 private:
  std::int32_t number_ = 0;
  std::u16string description_, source_, helpFile_;
  std::int32_t helpContext_ = 0;
};

}  // namespace clavo::vbscript
