#pragma once
// The script members' view of the window's binding list: the names of the
// procedures bound to events, read and set by name. Bindings made here are
// the same as those read from keyboard files: they are written back with
// the keyboard and end with their object.
#include <string>

#include "clavo/runtime/EventNameBindings.h"

namespace clavo::scripting {
class TEventFakerList;
}

namespace clavo::runtime {

class ScriptEventBindings final : public EventNameBindings {
 public:
  explicit ScriptEventBindings(scripting::TEventFakerList& list) : list_(list) {}

  std::string GetScriptProc(model::TObject* object, const std::string& eventName) override;
  bool FakeEvent(model::TObject* object, const std::string& eventName, const std::string& procName) override;

 private:
  scripting::TEventFakerList& list_;
};

}  // namespace clavo::runtime
