#pragma once
// Event fakers: the handlers that bind one event of one object to a script
// procedure. The binding list creates the faker class named after the
// event's type ("TNotifyEvent" + "Faker") and installs the faker's handler
// as the event. When the list has a script component, the handler calls the
// procedure with (Sender), (Sender, X, Y) or (Sender, Parm); without one
// (the designer) it does nothing and the binding is only kept for editing
// and for writing back.
#include <string>

#include "clavo/model/core/Method.h"
#include "clavo/model/core/Persistent.h"

namespace clavo::scripting {

class TEventFakerList;
class THsCustomScript;

class TEventFaker : public model::TPersistent {
  CLAVO_CLASS()
 public:
  TEventFaker() = default;

  // The event property's name as published ("OnKeyPressed").
  std::string EventName;
  // The script procedure's name.
  std::string ProcName;

  // The bound object, nullptr once it is destroyed.
  model::TPersistent* Component() const { return component_.get(); }
  // The address the faker was bound at; identifies the object also while
  // it is being destroyed.
  const model::TPersistent* ComponentAddress() const { return componentAddress_; }
  void SetComponent(model::TPersistent* object) {
    component_ = object;
    componentAddress_ = object;
  }
  void SetList(TEventFakerList* list) { list_ = list; }

  // The handler this faker installs: its data is the faker itself, so the
  // binding can be told from other handlers of the event.
  virtual model::MethodValue GetMethod() = 0;

 protected:
  // The script component to call now, or nullptr (designer, list gone).
  THsCustomScript* Script() const;

 private:
  WeakRef<model::TPersistent> component_;
  const model::TPersistent* componentAddress_ = nullptr;
  TEventFakerList* list_ = nullptr;
};

// TNotifyEvent: the procedure is called with (Sender).
class TNotifyEventFaker : public TEventFaker {
  CLAVO_CLASS()
 public:
  void HandleEvent(model::TObject* sender);
  model::MethodValue GetMethod() override;
};

// TChangeEvent: the procedure is called with (Sender, Parm); Parm.Value
// holds Allow and a value that converts to a Boolean replaces it.
class TChangeEventFaker : public TEventFaker {
  CLAVO_CLASS()
 public:
  void HandleEvent(model::TObject* sender, bool& allow);
  model::MethodValue GetMethod() override;
};

// TPosEvent: the procedure is called with (Sender, X, Y).
class TPosEventFaker : public TEventFaker {
  CLAVO_CLASS()
 public:
  void HandleEvent(model::TObject* sender, int x, int y);
  model::MethodValue GetMethod() override;
};

// Registers the three faker classes with the class registry (in the order
// Notify, Change, Pos), once per process.
void RegisterEventFakerClasses();

}  // namespace clavo::scripting
