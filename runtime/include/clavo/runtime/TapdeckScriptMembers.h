#pragma once
// What scripts and the automation object ask of the runtime window beyond
// its settings: the bindings of events to script procedures by name, the
// pages of the keyboard's page controls, and starting programs.
#include <memory>
#include <string>

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/EventNameBindings.h"

namespace clavo::model {
class TControl;
}
namespace clavo::runtime {

class TfrmTapdeck;
class ScriptEventBindings;
struct TapdeckServices;

class TapdeckScriptMembers {
 public:
  TapdeckScriptMembers(TfrmTapdeck& window, const TapdeckServices& services);
  ~TapdeckScriptMembers();

  // The services' bindings, else the window's own binding list.
  EventNameBindings& Bindings();
  // Binds to the window's own list (the event fakers of its script).
  void SetOwnBindings(std::unique_ptr<ScriptEventBindings> bindings);

  // --- page members ---
  void ClosePage();
  model::TControl* GetControl(const std::string& name) const;
  void PageControlClose(const std::string& name);
  int PageControlPageCount(const std::string& name) const;
  int GetPageControlPageIndex(const std::string& name) const;
  void SetPageControlPageIndex(const std::string& name, int index);
  std::string GetPageControlPageName(const std::string& name) const;
  void SetPageControlPageName(const std::string& name, const std::string& pageName);

  // Starts a program for a script when AllowExecute is on. Parameters are
  // split like a command line into separate arguments; nothing goes
  // through a shell. Not allowed does nothing; a program or document that
  // cannot be started raises an Exception, which the script sees as an
  // error.
  void ShellExecute(const std::string& operation, AnsiView fileName, AnsiView parameters, AnsiView directory);

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  std::unique_ptr<ScriptEventBindings> ownBindings_;
};

}  // namespace clavo::runtime
