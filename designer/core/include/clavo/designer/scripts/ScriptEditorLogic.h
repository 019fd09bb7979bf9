#pragma once
// The script editor's logic: shows the script of one keyboard with the
// colouring of its script language, writes the text back into the
// keyboard, and runs the language's editor script in its own script host
// ("VBScript", with the named object "Editor") to find, append and list the
// procedures that handle events. Editor-script errors, stops of runaway
// scripts included, go to the debug log and the view's error notice, never
// to the caller.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clavo/designer/options/LanguageSettings.h"
#include "clavo/designer/scripts/EditorInterface.h"
#include "clavo/designer/scripts/ScriptEditView.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBKeyboard;
}
namespace clavo::scripting {
class THsScript;
}

namespace clavo::designer {

class TDesignerOptions;

class ScriptEditorLogic {
 public:
  static constexpr const char* kErrorNotice = "An error occured in the editor script, see Debug.txt for details";

  ScriptEditorLogic(TDesignerOptions& options, std::vector<AnsiString>& debugLines, ScriptEditView& view);
  ~ScriptEditorLogic();

  model::TqnKBKeyboard* Keyboard() const { return keyboard_.get(); }
  // Writes the shown text back into the current keyboard, then shows K's
  // script with the settings of K's language (nothing when K is current).
  void SetKeyboard(model::TqnKBKeyboard* keyboard);
  // The settings in use; nullptr when the language has none (or they were
  // replaced in the options since).
  TLanguageSettings* Settings() const;
  // Takes the settings and their editor script.
  void SetLanguageSettings(TLanguageSettings* settings);
  // The keyboard's KeyboardScript := the shown lines.
  void CommitText();

  // Finds procedure `name` through the editor script's FindProcedure, or
  // appends one built from the language's template; the caret goes there.
  void GotoProcedure(const std::string& name, const std::vector<std::string>& params);
  // The names the editor script's GetProcList reports, in its order.
  void GetProcList(const std::vector<std::string>& params, const std::function<void(const AnsiString&)>& callback);
  // The names joined by the language's ParmDelimiter and a blank.
  std::string MakeParmList(const std::vector<std::string>& params) const;

  scripting::THsScript& HsScript() { return *script_; }
  TEditorInterface& EditorInterface() { return *editor_; }

 private:
  // Whether the editor script's global code has run: now, or before.
  bool scriptRuns();
  void onScriptError();
  void onFunctionNotFound(const std::string& name);
  AnsiString procedureBlock(const std::string& name, const std::vector<std::string>& params) const;

  TDesignerOptions& options_;
  std::vector<AnsiString>& debugLines_;
  ScriptEditView& view_;
  WeakRef<model::TqnKBKeyboard> keyboard_;
  TLanguageSettings* settings_ = nullptr;
  std::unique_ptr<TEditorInterface> editor_;
  std::unique_ptr<scripting::THsScript> script_;
  // An editor script whose global code failed.
  std::optional<std::u16string> failedCode_;
};

// The 0-based line of character `index` of a text whose lines end at CR LF
// (a break counts as two characters); an index past the end gives the last
// line.
int LineOfChar(const std::string& text, int index);
// Replaces every occurrence of `what`, without regard to case.
std::string ReplaceAllText(const std::string& text, const std::string& what, const std::string& by);

}  // namespace clavo::designer
