#pragma once
// TEventFakerList: a host window's bindings of object events to script
// procedures. Each binding is a faker installed as the event's handler.
// While a keyboard is read under the host, event properties holding an
// identifier are bound through ReaderFindMethod; while it is written, each
// binding whose faker still is the event's handler is written back as an
// identifier property of the same name.
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clavo/model/core/Component.h"
#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/scripting/EventFaker.h"

namespace clavo::scripting {

class THsCustomScript;

class TEventFakerList : public model::TComponent, public model::EventBindingHost {
  CLAVO_CLASS()
 public:
  explicit TEventFakerList(model::TComponent* owner);
  ~TEventFakerList() override;

  // The script component whose procedures the fakers call; none (the
  // designer) makes every faker do nothing.
  THsCustomScript* Script() const { return script_.get(); }
  void SetScript(THsCustomScript* script);

  // Binds the event of the object to the procedure (replacing an earlier
  // binding); an empty name only unbinds and clears the event. False when
  // nothing is bound: empty name, no such event, no faker for its type.
  bool FakeEvent(model::TPersistent* object, const std::string& eventName, const std::string& procName);
  // The procedure bound to the event (event name without regard to case),
  // "" when none.
  std::string GetScriptProc(const model::TPersistent* object, const std::string& eventName) const;
  // Drops the first binding of the event and clears the event.
  void RemoveFaker(model::TPersistent* object, const std::string& eventName);
  // Forgets every binding of the object; its events are left as they are.
  void RemoveComponentFakers(model::TPersistent* object);
  // A new faker for the event's type; nullptr for no object, no published
  // event of that name, or no registered faker class for its type.
  std::unique_ptr<TEventFaker> CreateFakerFor(model::TPersistent* object, const std::string& eventName) const;

  // The bindings, in order of binding.
  std::vector<TEventFaker*> Fakers() const;
  const std::string& WriteProc() const { return writeProc_; }
  // Writes WriteProc as an identifier: the write routine of the defined
  // properties declared by DefineEventProperties.
  void WriteScriptProc(model::TWriter& writer) const;

  // model::EventBindingHost
  void ReaderFindMethod(model::TReader& reader, const std::string& methodName, bool& found) override;
  model::TPersistent* CurrentComponent() const override { return currentComponent_.get(); }
  void SetCurrentComponent(model::TPersistent* object) override { currentComponent_ = object; }
  void DefineEventProperties(model::TPersistent& object, model::TFiler& filer) override;
  void TransferBindings(model::TPersistent& from, model::TPersistent& to) override;

  void Notification(model::TComponent* component, model::TOperation operation) override;

 private:
  // The faker's object is this live object.
  static bool boundTo(const TEventFaker& faker, const model::TPersistent* object);
  // The fakers bound at an address, in order of binding; nullptr for none.
  const std::vector<TEventFaker*>* fakersAt(const model::TPersistent* object) const;
  // Takes a faker out of the list and the index and hands it over.
  std::unique_ptr<TEventFaker> take(TEventFaker* faker);
  // Bindings of objects destroyed without telling the list (indicator
  // states are no components) match nothing: those at `object`'s address
  // are dropped before it is bound, and all of them now and then.
  void dropOrphansAt(const model::TPersistent* object);
  void dropOrphans();

  // Owned, in order of binding; a faker leaves its place in constant time,
  // so freeing or reading a large keyboard stays linear.
  std::list<std::unique_ptr<TEventFaker>> fakers_;
  std::unordered_map<const TEventFaker*, std::list<std::unique_ptr<TEventFaker>>::iterator> places_;
  // The same fakers by the address of their object.
  std::unordered_map<const model::TPersistent*, std::vector<TEventFaker*>> byAddress_;
  size_t nextOrphanSweep_ = 64;
  std::string writeProc_;
  WeakRef<model::TPersistent> currentComponent_;
  WeakRef<THsCustomScript> script_;
};

}  // namespace clavo::scripting
