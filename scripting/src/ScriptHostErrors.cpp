/*
 * Builds the messages of the scripting exceptions by filling a format string with text converted
 * to UTF-8. UTF-16 text (error descriptions, function and language names) goes through
 * utf16ToUtf8, and ANSI text (dispatch names, the failing source line) goes through ansiToUtf8.
 * EOleSysError keeps its HRESULT beside the message, and the message is made from the code when
 * none is given.
 */
#include "clavo/scripting/ScriptHostErrors.h"

#include <cstdio>

#include "clavo/platform/CodePage.h"

namespace clavo::scripting {

EHsScriptError::EHsScriptError(const THsScriptError& error)
    : Exception(formatMessage(
          "Script Error\r\n%s\r\nAt line %d\r\n%s",
          {utf16ToUtf8(error.Description), std::to_string(error.Line), ansiToUtf8(error.SourceLine)})) {}

EHsScriptFunctionNotFound::EHsScriptFunctionNotFound(std::u16string_view name)
    : Exception(formatMessage("Requested function : %s isn't defined", {utf16ToUtf8(name)})) {}

EHsDuplicateDispatch::EHsDuplicateDispatch(std::string_view name)
    : Exception(formatMessage("A Dispatch object with the same name  : %s is already installed.",
                              {ansiToUtf8(AnsiView(name))})) {}

EHsDispatchObjectNotFound::EHsDispatchObjectNotFound(std::string_view name)
    : Exception(formatMessage("The requested object is not found : %s", {ansiToUtf8(AnsiView(name))})) {}

EHsLanguageNotSupported::EHsLanguageNotSupported(std::u16string_view language)
    : Exception(
          formatMessage("This computer doesn't support the scripting language %s\r\nFor VBScript and JScript visit the "
                        "Microsoft WWW site",
                        {utf16ToUtf8(language)})) {}

namespace {
// Eight zero-padded uppercase hex digits: code 0x1F gives "OLE error 0000001F". The 32-byte buffer
// holds those 18 characters and the terminator.
std::string oleMessage(com::HRESULT code) {
  char text[32];
  std::snprintf(text, sizeof text, "OLE error %08X", static_cast<unsigned>(code));
  return text;
}
}  // namespace

EOleSysError::EOleSysError(com::HRESULT code) : Exception(oleMessage(code)), code_(code) {}

EOleSysError::EOleSysError(com::HRESULT code, const std::string& message) : Exception(message), code_(code) {}

}  // namespace clavo::scripting
