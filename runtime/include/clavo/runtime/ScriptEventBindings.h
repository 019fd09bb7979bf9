#pragma once
// Bindings that scripts make at run time: a notify or pointer event of a
// keyboard object calls the named procedure of the script host with the
// object's wrapper as Sender (and X, Y for pointer events). A binding ends
// when it is replaced or removed, when its object is destroyed, or with
// clear() when the keyboard is read again.
#include <map>
#include <string>
#include <utility>

#include "clavo/runtime/EventNameBindings.h"

namespace clavo::model {
class TComponent;
}
namespace clavo::scripting {
class THsCustomScript;
}

namespace clavo::runtime {

class ScriptEventBindings final : public EventNameBindings {
 public:
  explicit ScriptEventBindings(scripting::THsCustomScript& script) : script_(script) {}
  ~ScriptEventBindings() override;
  ScriptEventBindings(const ScriptEventBindings&) = delete;
  ScriptEventBindings& operator=(const ScriptEventBindings&) = delete;

  std::string GetScriptProc(model::TObject* object, const std::string& eventName) override;
  // Events of other kinds than notify and pointer events are not bound.
  bool FakeEvent(model::TObject* object, const std::string& eventName, const std::string& procName) override;
  void clear();

 private:
  using Key = std::pair<model::TObject*, std::string>;  // event name upper-cased
  void watch(model::TObject* object);

  scripting::THsCustomScript& script_;
  std::map<Key, std::string> names_;
  std::map<model::TComponent*, int> watched_;  // destroy handler ids
};

}  // namespace clavo::runtime
