/*
 * Finds the event-binding host for a keyboard, preferring the host that is loading bindings over
 * the keyboard's own host. EventReadScope points the reader's method lookup and the host's current
 * component at one object and puts back the earlier values when it ends, so nested scopes restore
 * in turn.
 */
#include "clavo/model/keyboard/EventBindingHost.h"

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/stream/Filer.h"

namespace clavo::model {

EventBindingHost* EventBindingHostOf(const TqnKBKeyboard* keyboard) {
  if (!keyboard) return nullptr;
  if (EventBindingHost* loading = keyboard->LoadingBindings()) return loading;
  if (!keyboard->HasHost()) return nullptr;
  return keyboard->Host().EventBindings();
}

EventBindingHost* EventBindingHostReading(const TqnKBKeyboard* keyboard, const TReader& reader) {
  // Without a keyboard, the reader's destination is tried, as ReadBlock sets it.
  if (!keyboard) keyboard = dynamic_cast<const TqnKBKeyboard*>(reader.destination);
  return EventBindingHostOf(keyboard);
}

EventReadScope::EventReadScope(TReader& reader, EventBindingHost* host, TPersistent* object)
    : reader_(reader), host_(host) {
  if (!host_) return;
  savedFindMethod_ = reader_.OnFindMethod;
  // The previous component is saved so that an inner scope can give it back to the outer one.
  savedCurrent_ = host_->CurrentComponent();
  reader_.OnFindMethod = [host](TReader& r, const std::string& name, bool& found) {
    host->ReaderFindMethod(r, name, found);
  };
  host_->SetCurrentComponent(object);
}

EventReadScope::~EventReadScope() {
  if (!host_) return;
  reader_.OnFindMethod = std::move(savedFindMethod_);
  host_->SetCurrentComponent(savedCurrent_.get());
}

void EventReadScope::SetCurrent(TPersistent* object) {
  if (host_) host_->SetCurrentComponent(object);
}

void DefineBoundEvents(const TqnKBKeyboard* keyboard, TPersistent& object, TFiler& filer) {
  // Only writing defines the event properties here; while reading, lookups go through
  // EventReadScope.
  if (filer.isReader()) return;
  if (EventBindingHost* host = EventBindingHostOf(keyboard)) host->DefineEventProperties(object, filer);
}

}  // namespace clavo::model
