#pragma once
// The named item "Host" of the test host program and the engine tests:
// Echo prints its arguments; Value, Item(key), Child, IsSelf, Fail and a
// default member let scripts exercise late binding. For Each walks the
// values of Item; TypeName says "HostObject".
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clavo/com/Dispatch.h"

namespace clavo::vbscript::testing {

class HostObject : public com::ComObject<com::IDispatch> {
 public:
  // Receives each Echo line (arguments joined by blanks).
  std::function<void(const std::u16string&)> echo;
  com::Variant value;
  std::map<std::u16string, com::Variant> items;
  int gets = 0;

  com::HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  com::HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override;
  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;
};

}  // namespace clavo::vbscript::testing
