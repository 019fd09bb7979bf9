#pragma once
// What the script host reports: the last error an engine gave it, and the
// exceptions of the host with their exact messages.
#include <cstdint>
#include <string>

#include "clavo/com/HResult.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::scripting {

// One error as the engine reported it to the site.
struct THsScriptError {
  std::uint16_t Code = 0;  // the engine's error number in the narrow form
  std::u16string Source;
  std::u16string Description;
  std::u16string HelpFile;
  std::int32_t HelpContext = 0;
  std::int32_t Column = 0;  // character position the engine reports
  std::int32_t Line = 0;    // 0 for the first line of the code
  AnsiString SourceLine;    // that line of the code, filled when stored
};

// "Script Error\r\n<description>\r\nAt line <line>\r\n<source line>"
class EHsScriptError : public Exception {
 public:
  explicit EHsScriptError(const THsScriptError& error);
};

// "Requested function : <name> isn't defined"
class EHsScriptFunctionNotFound : public Exception {
 public:
  explicit EHsScriptFunctionNotFound(std::u16string_view name);
};

// "A Dispatch object with the same name  : <name> is already installed."
class EHsDuplicateDispatch : public Exception {
 public:
  explicit EHsDuplicateDispatch(std::string_view name);
};

// "The requested object is not found : <name>"
class EHsDispatchObjectNotFound : public Exception {
 public:
  explicit EHsDispatchObjectNotFound(std::string_view name);
};

// "This computer doesn't support the scripting language <name>\r\nFor
// VBScript and JScript visit the Microsoft WWW site"
class EHsLanguageNotSupported : public Exception {
 public:
  explicit EHsLanguageNotSupported(std::u16string_view language);
};

// A failing call into the engine, with its result code.
class EOleSysError : public Exception {
 public:
  explicit EOleSysError(com::HRESULT code);
  // The code with a message that says more than the code's own text.
  EOleSysError(com::HRESULT code, const std::string& message);
  com::HRESULT code() const { return code_; }

 private:
  com::HRESULT code_;
};

}  // namespace clavo::scripting
