#pragma once
// The runtime window's bindings of object events to script procedures, as
// the script members that read and write them see it. The window's event
// binding list sits behind it.
#include <string>

namespace clavo::model {
class TObject;
}

namespace clavo::runtime {

class EventNameBindings {
 public:
  virtual ~EventNameBindings() = default;
  // The procedure bound to the event ("OnKeyPressed", ...), or "".
  virtual std::string GetScriptProc(model::TObject* object, const std::string& eventName) = 0;
  // Binds the procedure (an empty name removes the binding); false when the
  // object has no such event.
  virtual bool FakeEvent(model::TObject* object, const std::string& eventName, const std::string& procName) = 0;
};

}  // namespace clavo::runtime
