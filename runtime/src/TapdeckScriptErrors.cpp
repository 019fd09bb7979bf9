/*
 * Turns script failures into text for a message box on the desktop port. Both script events go
 * through ReportScriptProblem, which first holds the keyboard timer's procedure if a tick is
 * running, then opens a box or adds to the one already open. MessageBoxClosed empties the gathered
 * text and releases the held procedure, so it must follow the closing of the box the port opened.
 */
#include "clavo/runtime/TapdeckScriptErrors.h"

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

namespace {

// Strips bytes from 0x00 to 0x20 at both ends, blank included, so an indented source line shows
// without its indent or its line break.
AnsiView trimControls(AnsiView line) {
  std::string_view s = line.bytes();
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return AnsiView(s);
}

}  // namespace

TapdeckScriptErrors::TapdeckScriptErrors(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services) {}

void TapdeckScriptErrors::HsScriptError(model::TObject*) {
  scripting::THsScript& script = *window_.HsScript();
  const scripting::THsScriptError* error = script.LastError();
  if (!error) return;
  ReportScriptProblem(ScriptErrorText(*error, script.GetCodeLine(error->Line)));
}

void TapdeckScriptErrors::HsScriptScriptFunctionNotFound(model::TObject*, const std::string& functionName) {
  ReportScriptProblem("Script function not found: " + ansiToUtf8(AnsiView(functionName)));
}

void TapdeckScriptErrors::ReportScriptProblem(const std::string& text) {
  window_.Timers().HoldProcedureIfTicking();
  // One box at a time: further problems go into the open one.
  if (errorBox_.add(text))
    s_.ports.desktop->openMessageBox(errorBox_.text());
  else
    s_.ports.desktop->setMessageBoxText(errorBox_.text());
}

void TapdeckScriptErrors::MessageBoxClosed() {
  errorBox_.clear();
  window_.Timers().ReleaseProcedure();
}

std::string ScriptErrorText(const scripting::THsScriptError& error, const AnsiString& sourceLine) {
  return "Error " + std::to_string(error.Code) + ":" + utf16ToUtf8(error.Description) + "\r\n" +
         formatMessage("(Line %d, Column %d)", {std::to_string(error.Line), std::to_string(error.Column)}) + "\r\n(" +
         ansiToUtf8(trimControls(sourceLine)) + ")";
}

}  // namespace clavo::runtime
