#pragma once
// Per-thread error information in the shape of SetErrorInfo/GetErrorInfo: a
// failing call leaves a description for its caller, which takes it (once).
#include <string>

#include "clavo/com/Unknown.h"

namespace clavo::com {

class IErrorInfo : public IUnknown {
 public:
  static constexpr Guid iid = guid("1CF2B120-547D-101B-8E65-08002B2BD119");
  virtual HRESULT GetGUID(Guid* guid) = 0;
  virtual HRESULT GetSource(std::u16string* source) = 0;
  virtual HRESULT GetDescription(std::u16string* description) = 0;
  virtual HRESULT GetHelpFile(std::u16string* helpFile) = 0;
  virtual HRESULT GetHelpContext(std::uint32_t* helpContext) = 0;
};

// Replaces the calling thread's error information (nullptr clears it).
HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* info);
// Hands out the thread's error information and clears it; S_FALSE with
// *info = nullptr when there is none.
HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** info);

// A plain error-information object.
ComPtr<IErrorInfo> createErrorInfo(std::u16string source, std::u16string description,
                                   Guid interfaceId = GUID_NULL,
                                   std::u16string helpFile = {},
                                   std::uint32_t helpContext = 0);

}  // namespace clavo::com
