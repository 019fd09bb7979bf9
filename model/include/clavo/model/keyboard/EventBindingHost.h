#pragma once
// Script bindings of events as the model sees them. A keyboard file stores a
// bound event as an identifier naming a script procedure; only a host window
// that keeps a binding list can read such a property or write it back. The
// model reaches that list through its keyboard's host (KeyboardHost::
// EventBindings) and calls it from the streaming hooks of surfaces,
// controls and indicator states.
#include <functional>
#include <string>

#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class TFiler;
class TPersistent;
class TReader;
class TqnKBKeyboard;

class EventBindingHost {
 public:
  virtual ~EventBindingHost() = default;

  // The reader's OnFindMethod while a hosted keyboard is read: binds the
  // event being read (the reader's PropName) of CurrentComponent to the
  // procedure named, and answers found.
  virtual void ReaderFindMethod(TReader& reader, const std::string& methodName, bool& found) = 0;
  // The object whose properties are being read while a hook runs.
  virtual TPersistent* CurrentComponent() const = 0;
  virtual void SetCurrentComponent(TPersistent* object) = 0;
  // While writing: declares one identifier property per bound event of
  // the object.
  virtual void DefineEventProperties(TPersistent& object, TFiler& filer) = 0;
  // A keyboard is read into a spare root and its content then moved into
  // the real one: the real root's bindings are dropped (their events
  // cleared) and the spare's move over to it.
  virtual void TransferBindings(TPersistent& from, TPersistent& to) = 0;
};

// The binding list of the keyboard's host window; nullptr when the keyboard
// is null, has no host, or its host keeps no bindings.
EventBindingHost* EventBindingHostOf(const TqnKBKeyboard* keyboard);
// The binding list an object being read binds its events in: that of its
// own keyboard, or, when it has none (an object read on its own, such as a
// pasted one), that of the keyboard the reader reads for.
EventBindingHost* EventBindingHostReading(const TqnKBKeyboard* keyboard, const TReader& reader);

// While it lives, the reader's OnFindMethod is the host's reader hook and
// `object` the host's current component; both are restored when it ends,
// also when reading fails. A null host makes it do nothing.
class EventReadScope {
 public:
  EventReadScope(TReader& reader, EventBindingHost* host, TPersistent* object);
  ~EventReadScope();
  EventReadScope(const EventReadScope&) = delete;
  EventReadScope& operator=(const EventReadScope&) = delete;

  // Makes another object the current one (each indicator state of a list).
  void SetCurrent(TPersistent* object);

 private:
  TReader& reader_;
  EventBindingHost* host_;
  std::function<void(TReader&, const std::string&, bool&)> savedFindMethod_;
  WeakRef<TPersistent> savedCurrent_;
};

// Declares the bound events of `object` when the filer is a writer and the
// keyboard's host keeps bindings.
void DefineBoundEvents(const TqnKBKeyboard* keyboard, TPersistent& object, TFiler& filer);

}  // namespace clavo::model
