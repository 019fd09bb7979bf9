#pragma once
// What the engine's own IDispatch objects share: they offer no type
// information, and their GetIDsOfNames start the same way.
#include <string>

#include "clavo/com/Dispatch.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

class UntypedDispatch : public com::ComObject<com::IDispatch> {
 public:
  com::HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (!count) return com::E_POINTER;
    *count = 0;
    return com::S_OK;
  }
  com::HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
};

// The common start of GetIDsOfNames: checks the arguments, marks every id
// unknown and gives the first name in lower case (a null name reads as the
// empty one, which no member has). Anything but S_OK is the call's answer.
inline com::HRESULT firstNameLower(const char16_t* const* names, std::uint32_t count, com::DISPID* ids,
                                   std::u16string& lower) {
  if (!names || !ids) return com::E_POINTER;
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = com::DISPID_UNKNOWN;
  if (count == 0) return com::E_INVALIDARG;
  lower = lowerCase(names[0] ? std::u16string_view(names[0]) : std::u16string_view());
  return com::S_OK;
}

}  // namespace clavo::vbscript
