/*
 * Binds script procedures to object events through a faker list. Only objects that are TPersistent
 * take part.
 */
#include "clavo/runtime/ScriptEventBindings.h"

#include "clavo/model/core/Persistent.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::runtime {

std::string ScriptEventBindings::GetScriptProc(model::TObject* object, const std::string& eventName) {
  auto* persistent = dynamic_cast<model::TPersistent*>(object);
  return persistent ? list_.GetScriptProc(persistent, eventName) : std::string();
}

bool ScriptEventBindings::FakeEvent(model::TObject* object, const std::string& eventName, const std::string& procName) {
  auto* persistent = dynamic_cast<model::TPersistent*>(object);
  if (!persistent) return false;
  const model::PropInfo* prop = persistent->classInfo().findProp(eventName);
  // Only a method-kind property can carry a handler; unknown names and other kinds fail.
  if (!prop || prop->kind() != model::PropKind::Method) return false;
  // An empty procedure name unbinds the event and reports success.
  if (procName.empty()) {
    list_.RemoveFaker(persistent, eventName);
    return true;
  }
  return list_.FakeEvent(persistent, eventName, procName);
}

}  // namespace clavo::runtime
