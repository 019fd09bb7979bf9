#include "clavo/runtime/ScriptEventBindings.h"

#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::runtime {

using model::TObject;

ScriptEventBindings::~ScriptEventBindings() {
  for (const auto& [component, id] : watched_) component->RemoveDestroyHandler(id);
}

std::string ScriptEventBindings::GetScriptProc(TObject* object, const std::string& eventName) {
  auto it = names_.find({object, upperCase(eventName)});
  return it == names_.end() ? std::string() : it->second;
}

bool ScriptEventBindings::FakeEvent(TObject* object, const std::string& eventName, const std::string& procName) {
  if (!object) return false;
  const model::PropInfo* prop = object->classInfo().findProp(eventName);
  if (!prop || prop->kind() != model::PropKind::Method || !prop->setMethod) return false;
  const std::string& typeName = prop->type->name;
  model::MethodValue value;
  if (!procName.empty()) {
    value.data = this;
    const std::u16string proc = ansiToUtf16(procName);
    scripting::THsCustomScript* script = &script_;
    if (typeName == "TNotifyEvent") {
      value.handler = model::TNotifyEvent::Handler([script, proc](TObject* sender) {
        com::Variant result;
        script->CallFunction(proc, com::Variant(scripting::ObjectToDispatch(sender)), result);
      });
    } else if (typeName == "TPosEvent") {
      value.handler = model::TPosEvent::Handler([script, proc](TObject* sender, int x, int y) {
        com::Variant result;
        script->CallFunction(proc,
                             scripting::VarArrayOf({com::Variant(scripting::ObjectToDispatch(sender)),
                                                    com::Variant(int32_t(x)), com::Variant(int32_t(y))}),
                             result);
      });
    } else {
      return false;
    }
  }
  prop->setMethod(*object, value);
  const Key key{object, upperCase(eventName)};
  if (procName.empty()) {
    names_.erase(key);
  } else {
    names_[key] = procName;
    watch(object);
  }
  return true;
}

void ScriptEventBindings::clear() {
  const auto bound = names_;
  for (const auto& [key, proc] : bound) FakeEvent(key.first, key.second, "");
  names_.clear();
}

void ScriptEventBindings::watch(TObject* object) {
  auto* component = dynamic_cast<model::TComponent*>(object);
  if (!component || watched_.count(component)) return;
  // A destroyed object's bindings go with it, so a new object at the same
  // address starts without them.
  watched_[component] = component->AddDestroyHandler([this](model::TComponent* gone) {
    watched_.erase(gone);
    for (auto it = names_.begin(); it != names_.end();)
      it = it->first.first == static_cast<TObject*>(gone) ? names_.erase(it) : std::next(it);
  });
}

}  // namespace clavo::runtime
