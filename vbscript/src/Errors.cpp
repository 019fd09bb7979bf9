/*
 * Builds failures and their COM forms from the error list. errorText and raise give a number its
 * standard text and source. raiseCompile also records a position. failureFromHResult maps a failed
 * IDispatch result to a script error, and excepInfoOf turns a failure into an exception record.
 */
#include "Errors.h"

namespace clavo::vbscript {

std::u16string errorText(std::int32_t number) {
  switch (number) {
// Each entry of the error list becomes one case returning its text.
#define CLAVO_VBSCRIPT_ERROR_TEXT(name, number, text) \
  case number: return text;
    CLAVO_VBSCRIPT_ERRORS(CLAVO_VBSCRIPT_ERROR_TEXT)
#undef CLAVO_VBSCRIPT_ERROR_TEXT
  }
  return u"Unknown runtime error";
}

void raise(std::int32_t number, std::u16string detail) {
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  // The source follows the number's range, so raise(1002) reports a compilation error.
  f.source = isCompileError(number) ? kCompileSource : kRuntimeSource;
  f.detail = std::move(detail);
  throw ScriptException{std::move(f)};
}

void raiseCompile(std::int32_t number, std::int32_t line, std::int32_t column) {
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  f.source = kCompileSource;
  f.line = line;
  f.column = column;
  throw ScriptException{std::move(f)};
}

com::ExcepInfo excepInfoOf(const ScriptFailure& f) {
  com::ExcepInfo info;
  // A number from 1 to 65535 goes into wCode, with scode built from it; anything else, such as a
  // user error or a raw HRESULT, goes into scode unchanged.
  if (f.number > 0 && f.number <= 0xFFFF) {
    info.wCode = static_cast<std::uint16_t>(f.number);
    info.scode = com::makeControlError(static_cast<std::uint16_t>(f.number));
  } else {
    info.scode = f.number;
  }
  info.bstrSource = f.source;
  info.bstrDescription = f.description;
  info.bstrHelpFile = f.helpFile;
  info.dwHelpContext = static_cast<std::uint32_t>(f.helpContext);
  return info;
}

ScriptFailure failureFromHResult(com::HRESULT hr, std::u16string detail) {
  using namespace com;
  std::int32_t number;
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: number = kNoSuchMember; break;
    case DISP_E_TYPEMISMATCH: number = kTypeMismatch; break;
    case DISP_E_BADPARAMCOUNT: number = kWrongArgCount; break;
    case DISP_E_PARAMNOTOPTIONAL: number = kArgNotOptional; break;
    case DISP_E_OVERFLOW: number = kOverflow; break;
    case DISP_E_BADINDEX: number = kSubscriptOutOfRange; break;
    case DISP_E_DIVBYZERO: number = kDivisionByZero; break;
    case DISP_E_NONAMEDARGS: number = kNoNamedArgs; break;
    case E_NOTIMPL: number = kActionNotSupported; break;
    case E_INVALIDARG: number = kInvalidCall; break;
    case E_OUTOFMEMORY: number = kOutOfMemory; break;
    case E_NOINTERFACE: number = kTypeMismatch; break;
    default: {
      ScriptFailure f;
      // An HRESULT whose top 16 bits are 0x800A carries the number in its low 16 bits. For
      // example, 0x800A000D becomes 13, Type mismatch.
      if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u) {
        f.number = hr & 0xFFFF;
        f.description = errorText(f.number);
      } else {
        f.number = hr;
        // Any other HRESULT stays the number itself, with a generic text.
        f.description = hr == E_FAIL ? u"Unspecified error" : u"Automation error";
      }
      f.source = kRuntimeSource;
      f.detail = std::move(detail);
      return f;
    }
  }
  ScriptFailure f;
  f.number = number;
  f.description = errorText(number);
  f.source = kRuntimeSource;
  f.detail = std::move(detail);
  return f;
}

}  // namespace clavo::vbscript
