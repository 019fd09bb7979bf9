#pragma once
// IqnSoftkeys as a C++ interface: one virtual member per entry of the
// automation interface, in the table's order (SoftkeysTable.h), each
// answering a result code. The runtime's automation object implements it
// over its window; the client proxy implements it over D-Bus. Strings are
// UTF-16; the binary keyboard stream is bytes. A failing member leaves
// error information on the calling thread (com::GetErrorInfo).
#include <cstdint>
#include <string>

#include "clavo/automation/SoftkeysTable.h"
#include "clavo/com/HResult.h"

#define CLAVO_SOFTKEYS_PARAMS_None
#define CLAVO_SOFTKEYS_PARAMS_Str const std::u16string& a1
#define CLAVO_SOFTKEYS_PARAMS_Long std::int32_t a1
#define CLAVO_SOFTKEYS_PARAMS_ULong std::uint32_t a1
#define CLAVO_SOFTKEYS_PARAMS_Bytes const std::string& a1
#define CLAVO_SOFTKEYS_PARAMS_LongLong std::int32_t a1, std::int32_t a2
#define CLAVO_SOFTKEYS_PARAMS_StrLong const std::u16string& a1, std::int32_t a2
#define CLAVO_SOFTKEYS_PARAMS_StrStr const std::u16string& a1, const std::u16string& a2
#define CLAVO_SOFTKEYS_PARAMS_OutLong std::int32_t* Value
#define CLAVO_SOFTKEYS_PARAMS_OutULong std::uint32_t* Value
#define CLAVO_SOFTKEYS_PARAMS_OutStr std::u16string* Value
#define CLAVO_SOFTKEYS_PARAMS_OutBytes std::string* Value
#define CLAVO_SOFTKEYS_PARAMS_StrOutLong const std::u16string& a1, std::int32_t* Value
#define CLAVO_SOFTKEYS_PARAMS_StrOutStr const std::u16string& a1, std::u16string* Value

namespace clavo::automation {

class IqnSoftkeys {
 public:
  virtual ~IqnSoftkeys() = default;
#define CLAVO_SOFTKEYS_DECLARE(entry, dispid, kind, member, method, shape) \
  virtual com::HRESULT method(CLAVO_SOFTKEYS_PARAMS_##shape) = 0;
  CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_DECLARE)
#undef CLAVO_SOFTKEYS_DECLARE
};

// Declares every member as an override, for the implementations.
#define CLAVO_SOFTKEYS_OVERRIDE(entry, dispid, kind, member, method, shape) \
  com::HRESULT method(CLAVO_SOFTKEYS_PARAMS_##shape) override;

}  // namespace clavo::automation
