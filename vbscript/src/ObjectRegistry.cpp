#include "ObjectRegistry.h"

#include "CallStack.h"
#include "Evaluator.h"
#include "InterpreterHost.h"

namespace clavo::vbscript {

using namespace com;

void ObjectRegistry::terminate(ScriptObject* object) {
  ComPtr<IDispatch> hold(static_cast<IDispatch*>(object));
  if (frames_.current()) {
    terminating_.push_back(std::move(hold));
    return;
  }
  run(object);
}

void ObjectRegistry::runPending() {
  while (!terminating_.empty()) {
    ComPtr<IDispatch> object = std::move(terminating_.back());
    terminating_.pop_back();
    run(static_cast<ScriptObject*>(object.get()));
  }
}

void ObjectRegistry::run(ScriptObject* object) {
  Procedure* m = object->def().findMethod(u"class_terminate", {ProcKind::Sub});
  if (!m) return;
  ComPtr<IDispatch> hold(static_cast<IDispatch*>(object));
  std::vector<Variant> none;
  host_.runScript([&] { evaluator_.callProcedure(*m, none, object); }, nullptr);
}

void ObjectRegistry::terminateAll() {
  std::vector<ComPtr<IDispatch>> live;
  for (ScriptObject* o : objects_)
    if (o->markTerminated()) live.emplace_back(static_cast<IDispatch*>(o));
  for (auto& o : live) run(static_cast<ScriptObject*>(o.get()));
  runPending();
}

void ObjectRegistry::disown() {
  alive_.reset();
  std::vector<ComPtr<IDispatch>> held;
  for (ScriptObject* o : objects_) held.emplace_back(static_cast<IDispatch*>(o));
  objects_.clear();
  for (auto& o : held) {
    std::vector<Variant> fields;
    fields.swap(static_cast<ScriptObject*>(o.get())->fields());
  }
}

}  // namespace clavo::vbscript
