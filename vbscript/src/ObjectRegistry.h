#pragma once
// The objects of one interpreter's script classes: the token they hold
// (they refuse calls once it expires with the interpreter), the set of
// those alive, and the ones whose Class_Terminate is due.
#include <memory>
#include <unordered_set>
#include <vector>

#include "RunBudget.h"
#include "ScriptObject.h"
#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

class CallStack;
class Evaluator;
class InterpreterHost;

class ObjectRegistry {
 public:
  // Class_Terminate runs through `evaluator`, for `host`, when `frames`
  // shows that no script runs.
  ObjectRegistry(Evaluator& evaluator, InterpreterHost& host, const CallStack& frames)
      : evaluator_(evaluator), host_(host), frames_(frames) {}
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // What engine objects hold to know whether their interpreter lives.
  std::weak_ptr<int> token() const { return alive_; }
  void remember(ScriptObject* object) { objects_.insert(object); }
  void forget(ScriptObject* object) { objects_.erase(object); }

  // Class_Terminate of an object whose last reference is going: run at
  // once when no script runs, else queued (with that reference) and run at
  // the next statement, where no statement holds parts of the script's
  // values. Errors go to the site.
  void terminate(ScriptObject* object);
  bool pending() const { return !terminating_.empty(); }
  [[gnu::cold]] void runPending();
  // Runs Class_Terminate of every object still alive (engine close or reset).
  void terminateAll();
  // The interpreter is going: the token expires, and the objects that
  // outside references keep alive lose their fields, so that references
  // among them do not keep them forever.
  void disown();

  // The bytes of the live objects themselves, without their values.
  std::size_t ownBytes() const {
    std::size_t total = 0;
    for (ScriptObject* o : objects_) total += RunBudget::objectBytes(o->fields().size());
    return total;
  }

  // Lets go of the fields of an object that is going. The objects they
  // held, and the objects those hold, go one after the other from a work
  // list, never one inside the other: a chain of any length cannot run
  // out of stack.
  void release(std::vector<com::Variant>&& fields);

  // Every value the objects' fields hold.
  template <class F>
  void forEachValue(F&& f) const {
    for (ScriptObject* o : objects_)
      for (const com::Variant& v : o->fields()) f(v);
  }

 private:
  void run(ScriptObject* object);

  Evaluator& evaluator_;
  InterpreterHost& host_;
  const CallStack& frames_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Live script objects, so that cycles among them (Set a.Other = a) are
  // broken when the interpreter goes.
  std::unordered_set<ScriptObject*> objects_;
  std::vector<com::ComPtr<com::IDispatch>> terminating_;  // objects whose Class_Terminate is due
  std::vector<std::vector<com::Variant>> releasing_;       // fields of objects gone, still to let go
  bool draining_ = false;
};

}  // namespace clavo::vbscript
