#pragma once
// The runtime window's script errors: one box at a time (ScriptErrorBox).
// An error of the keyboard timer's procedure holds the timer until the box
// is closed.
#include <string>

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/ScriptErrorBox.h"

namespace clavo::model {
class TObject;
}
namespace clavo::scripting {
struct THsScriptError;
}
namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

class TapdeckScriptErrors {
 public:
  TapdeckScriptErrors(TfrmTapdeck& window, const TapdeckServices& services);

  void HsScriptError(model::TObject* sender);
  void HsScriptScriptFunctionNotFound(model::TObject* sender, const std::string& functionName);
  void ReportScriptProblem(const std::string& text);
  void MessageBoxClosed();

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  ScriptErrorBox errorBox_;
};

// The text of the script error box: "Error <code>:<description>", the line
// and column, and the trimmed script line in parentheses.
std::string ScriptErrorText(const scripting::THsScriptError& error, const AnsiString& sourceLine);

}  // namespace clavo::runtime
