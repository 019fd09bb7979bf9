/*
 * Runs the Class_Terminate handlers of script objects and lets go of their fields without deep
 * recursion. terminate runs a handler at once when no frame is current, and otherwise queues a
 * held reference for runPending. terminateAll collects the objects whose markTerminated returns
 * true, then runs their handlers and anything still queued. release drains fields through a work
 * list guarded by draining_. disown expires the token and empties the fields of every remaining
 * object.
 */
#include "ObjectRegistry.h"

#include "CallStack.h"
#include "Evaluator.h"
#include "InterpreterHost.h"

namespace clavo::vbscript {

using namespace com;

void ObjectRegistry::terminate(ScriptObject* object) {
  // The reference keeps the object alive while its handler is queued, even after the script drops
  // its last reference.
  ComPtr<IDispatch> hold(static_cast<IDispatch*>(object));
  if (frames_.current()) {
    terminating_.push_back(std::move(hold));
    return;
  }
  run(object);
}

void ObjectRegistry::runPending() {
  while (!terminating_.empty()) {
    // Taking from the back runs the newest first; terminations that a handler queues are drained
    // by this same loop.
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
  // References are gathered before any handler runs, since a handler can create or drop objects
  // and change objects_ mid-loop.
  for (ScriptObject* o : objects_)
    if (o->markTerminated()) live.emplace_back(static_cast<IDispatch*>(o));
  for (auto& o : live) run(static_cast<ScriptObject*>(o.get()));
  runPending();
}

void ObjectRegistry::release(std::vector<Variant>&& fields) {
  releasing_.push_back(std::move(fields));
  if (draining_) return;  // the outermost release lets go of it
  draining_ = true;
  while (!releasing_.empty()) {
    std::vector<Variant> next = std::move(releasing_.back());
    releasing_.pop_back();
    // Clearing may drop the last reference to another object, whose fields come back through a
    // nested release call that only appends.
    next.clear();  // objects going now add their fields to the list
  }
  draining_ = false;
}

void ObjectRegistry::disown() {
  alive_.reset();
  std::vector<ComPtr<IDispatch>> held;
  // Held references keep each object alive while objects_ is cleared and its fields are swapped
  // out.
  for (ScriptObject* o : objects_) held.emplace_back(static_cast<IDispatch*>(o));
  objects_.clear();
  for (auto& o : held) {
    std::vector<Variant> fields;
    // The swapped-out fields die at the end of each iteration, breaking cycles among the objects.
    fields.swap(static_cast<ScriptObject*>(o.get())->fields());
  }
}

}  // namespace clavo::vbscript
