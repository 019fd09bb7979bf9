#pragma once
// Result codes of the component object model, with the numeric values that
// Windows gives them, so codes stored or reported by scripts and clients
// compare equal to the ones they know.
#include <cstdint>

namespace clavo::com {

using HRESULT = std::int32_t;

constexpr HRESULT makeHResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = makeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = makeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = makeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = makeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = makeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = makeHResult(0x8000FFFF);
// The system's "file not found" error as a result code.
inline constexpr HRESULT E_FILE_NOT_FOUND = makeHResult(0x80070002);
inline constexpr HRESULT E_ACCESSDENIED = makeHResult(0x80070005);
inline constexpr HRESULT E_HANDLE = makeHResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = makeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = makeHResult(0x80070057);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = makeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = makeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = makeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = makeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = makeHResult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = makeHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = makeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = makeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = makeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = makeHResult(0x8002000C);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = makeHResult(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = makeHResult(0x8002000F);
inline constexpr HRESULT DISP_E_BADCALLEE = makeHResult(0x80020010);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = makeHResult(0x80020011);
inline constexpr HRESULT DISP_E_DIVBYZERO = makeHResult(0x80020012);

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = makeHResult(0x8002802B);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = makeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = makeHResult(0x80040154);
inline constexpr HRESULT CO_E_NOTINITIALIZED = makeHResult(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = makeHResult(0x800401F3);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = makeHResult(0x80080005);
inline constexpr HRESULT RPC_E_DISCONNECTED = makeHResult(0x80010108);
inline constexpr HRESULT RPC_E_TIMEOUT = makeHResult(0x8001011F);

// Script engines: an error already handed to the site.
inline constexpr HRESULT SCRIPT_E_REPORTED = makeHResult(0x80020101);
inline constexpr HRESULT SCRIPT_E_PROPAGATE = makeHResult(0x80020102);

// Result codes that carry a script language's own error number (facility
// "control", as VBScript reports its run-time errors: 0x800A0000 | number).
constexpr HRESULT makeControlError(std::uint16_t number) {
  return makeHResult(0x800A0000u | number);
}

}  // namespace clavo::com
