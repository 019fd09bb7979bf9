#pragma once
// The common start of the engine's GetIDsOfNames: checks the arguments,
// marks every id unknown and gives the first name in lower case (a null
// name reads as the empty one, which no member has). Anything but S_OK is
// the call's answer.
#include <string>

#include "clavo/com/Dispatch.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript {

inline com::HRESULT firstNameLower(const char16_t* const* names, std::uint32_t count, com::DISPID* ids,
                                   std::u16string& lower) {
  if (!names || !ids) return com::E_POINTER;
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = com::DISPID_UNKNOWN;
  if (count == 0) return com::E_INVALIDARG;
  lower = lowerCase(names[0] ? std::u16string_view(names[0]) : std::u16string_view());
  return com::S_OK;
}

}  // namespace clavo::vbscript
