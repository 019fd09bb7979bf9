#include "clavo/com/Dispatch.h"

#include <algorithm>

namespace clavo::com {

HRESULT getIdOfName(IDispatch* object, std::u16string_view name, DISPID* id) {
  if (!object || !id) return E_POINTER;
  std::u16string copy(name);
  const char16_t* names[] = {copy.c_str()};
  return object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT invokeMember(IDispatch* object, DISPID member, std::uint16_t flags,
                     std::vector<Variant> args, Variant* result, ExcepInfo* excepInfo) {
  if (!object) return E_POINTER;
  std::reverse(args.begin(), args.end());
  DispParams params;
  params.rgvarg = args.data();
  params.cArgs = static_cast<std::uint32_t>(args.size());
  DISPID putName = DISPID_PROPERTYPUT;
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !args.empty()) {
    params.rgdispidNamedArgs = &putName;
    params.cNamedArgs = 1;
  }
  return object->Invoke(member, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                        excepInfo, nullptr);
}

}  // namespace clavo::com
