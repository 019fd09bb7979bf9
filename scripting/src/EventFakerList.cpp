/*
 * Binds script procedures to the published event properties of model objects. For each object and
 * event it builds a faker from the class named after the event's type plus "Faker", stores the
 * faker's method value in the event, and keeps ownership of the faker. Fakers are owned by
 * fakers_, found by identity through places_ and by bound object address through byAddress_.
 * Outside the destructor, take() is the path that removes a faker from all three. Destruction
 * notices drop every faker of a dying component, and sweeps drop fakers whose component handle has
 * lapsed. During streaming, ReaderFindMethod binds events as they are read, and
 * DefineEventProperties writes live bindings back as procedure names.
 */
#include "clavo/scripting/EventFakerList.h"

#include <algorithm>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::scripting {

using model::PropInfo;
using model::PropKind;
using model::TComponent;
using model::TPersistent;

const model::ClassInfo& TEventFakerList::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TEventFakerList>("TEventFakerList", &TComponent::staticClassInfo()).creatable().build();
  return info;
}

// Faker classes are registered before any binding can be made, because CreateFakerFor looks them
// up by name.
TEventFakerList::TEventFakerList(TComponent* owner) : TComponent(owner) { RegisterEventFakerClasses(); }

// Bound components hear of the list's end through the base destructor;
// fakers are freed without touching the events, whose handlers hold them
// weakly and go quiet.
TEventFakerList::~TEventFakerList() {
  // The indexes go first, so no raw pointer in them outlives its faker; fakers_.clear() is what
  // frees the fakers.
  byAddress_.clear();
  places_.clear();
  fakers_.clear();
}

void TEventFakerList::SetScript(THsCustomScript* script) { script_ = script; }

namespace {
// The published event property of that name, or nullptr.
const PropInfo* eventProperty(const TPersistent& object, const std::string& eventName) {
  // Only Method-kind properties count; a non-event property of the same name is treated as absent.
  const PropInfo* prop = object.classInfo().findProp(eventName);
  if (!prop || prop->kind() != PropKind::Method) return nullptr;
  return prop;
}
}  // namespace

// Both the stored address and the weak handle must match. A faker whose component handle no longer
// resolves fails here, even while its stored address still equals object.
bool TEventFakerList::boundTo(const TEventFaker& faker, const TPersistent* object) {
  return object && faker.ComponentAddress() == object && faker.Component() == object;
}

// Returns a pointer into byAddress_ that any adding or taking of fakers may invalidate; callers
// copy or collect what they need before they call take().
const std::vector<TEventFaker*>* TEventFakerList::fakersAt(const TPersistent* object) const {
  auto it = byAddress_.find(object);
  return it == byAddress_.end() ? nullptr : &it->second;
}

// A snapshot of raw pointers in list order; each stays valid only until its faker is taken out.
std::vector<TEventFaker*> TEventFakerList::Fakers() const {
  std::vector<TEventFaker*> out;
  out.reserve(fakers_.size());
  for (const auto& f : fakers_) out.push_back(f.get());
  return out;
}

// Unfiles the faker from the address index first, erasing an emptied entry so that fakersAt
// answers nullptr for that object. It then moves ownership out of fakers_ through the position
// stored in places_. Returns nullptr if this list does not own the faker.
std::unique_ptr<TEventFaker> TEventFakerList::take(TEventFaker* faker) {
  if (auto it = byAddress_.find(faker->ComponentAddress()); it != byAddress_.end()) {
    std::erase(it->second, faker);
    if (it->second.empty()) byAddress_.erase(it);
  }
  auto place = places_.find(faker);
  if (place == places_.end()) return nullptr;
  std::unique_ptr<TEventFaker> taken = std::move(*place->second);
  fakers_.erase(place->second);
  places_.erase(place);
  return taken;
}

// Fakers filed under this address whose handle no longer names the object are dropped, so a new
// object at a reused address starts with no stale entries. They are collected first because take()
// edits the vector being walked.
void TEventFakerList::dropOrphansAt(const TPersistent* object) {
  const std::vector<TEventFaker*>* at = fakersAt(object);
  if (!at) return;
  std::vector<TEventFaker*> orphans;
  for (TEventFaker* f : *at)
    if (f->Component() != object) orphans.push_back(f);
  for (TEventFaker* f : orphans) take(f);
}

// A full sweep of fakers whose component is gone, whatever address they are filed under.
void TEventFakerList::dropOrphans() {
  std::vector<TEventFaker*> orphans;
  for (const auto& f : fakers_)
    if (f->Component() == nullptr) orphans.push_back(f.get());
  for (TEventFaker* f : orphans) take(f);
}

std::unique_ptr<TEventFaker> TEventFakerList::CreateFakerFor(TPersistent* object, const std::string& eventName) const {
  if (!object) return nullptr;
  const PropInfo* prop = eventProperty(*object, eventName);
  if (!prop || !prop->setMethod || !prop->getMethod) return nullptr;
  const model::ClassInfo* cls = model::GetClass(prop->type->name + "Faker");
  if (!cls || !cls->create || !cls->inheritsFrom(TEventFaker::staticClassInfo())) return nullptr;
  std::unique_ptr<model::TObject> created(cls->create(nullptr));
  auto* faker = dynamic_cast<TEventFaker*>(created.get());
  if (!faker) return nullptr;
  created.release();
  return std::unique_ptr<TEventFaker>(faker);
}

// Binding replaces: an existing faker for the same event is removed first, and an empty procName
// only unbinds and returns false. The result is also false for a null object or an event type
// without a faker class.
bool TEventFakerList::FakeEvent(TPersistent* object, const std::string& eventName, const std::string& procName) {
  dropOrphansAt(object);
  // A full sweep runs only when the count reaches the threshold, which then becomes twice the
  // survivors and at least 64. For example, 100 survivors set the next sweep at 200, and 10
  // survivors set it at 64.
  if (fakers_.size() >= nextOrphanSweep_) {
    dropOrphans();
    nextOrphanSweep_ = std::max<size_t>(64, 2 * fakers_.size());
  }
  RemoveFaker(object, eventName);
  if (procName.empty()) return false;
  std::unique_ptr<TEventFaker> faker = CreateFakerFor(object, eventName);
  if (!faker) return false;
  // This cannot be null, because CreateFakerFor already found the property with both accessors.
  // EventName takes the property's own spelling, while lookups compare names through sameText.
  const PropInfo* prop = eventProperty(*object, eventName);
  faker->EventName = prop->name;
  faker->SetComponent(object);
  faker->ProcName = procName;
  faker->SetList(this);
  // The event now holds the faker's method value, and the faker itself stays owned here.
  prop->setMethod(*object, faker->GetMethod());
  std::vector<TEventFaker*>& atObject = byAddress_[object];
  // The first binding of a component asks for its destruction notice.
  if (atObject.empty())
    if (auto* component = dynamic_cast<TComponent*>(object)) component->FreeNotification(this);
  atObject.push_back(faker.get());
  const TEventFaker* key = faker.get();
  fakers_.push_back(std::move(faker));
  // places_ maps the faker to its position in fakers_, so take() can find and erase it directly.
  places_.emplace(key, std::prev(fakers_.end()));
  return true;
}

// Returns an empty string when no live binding exists for that event.
std::string TEventFakerList::GetScriptProc(const TPersistent* object, const std::string& eventName) const {
  if (const std::vector<TEventFaker*>* at = fakersAt(object))
    for (const TEventFaker* faker : *at)
      if (boundTo(*faker, object) && sameText(faker->EventName, eventName)) return faker->ProcName;
  return {};
}

void TEventFakerList::RemoveFaker(TPersistent* object, const std::string& eventName) {
  const std::vector<TEventFaker*>* at = fakersAt(object);
  if (!at) return;
  auto it = std::find_if(at->begin(), at->end(),
                         [&](TEventFaker* f) { return boundTo(*f, object) && sameText(f->EventName, eventName); });
  if (it == at->end()) return;
  // Out of the list before anything else runs; the faker may be the one
  // whose handler is running now (a script unbinding its own event), which
  // is safe: its handler uses nothing of it after the script call.
  std::unique_ptr<TEventFaker> faker = take(*it);
  // The event is cleared only after take(). The faker itself is freed when this function returns.
  if (const PropInfo* prop = eventProperty(*object, faker->EventName))
    if (prop->setMethod) prop->setMethod(*object, model::MethodValue{});
}

void TEventFakerList::RemoveComponentFakers(TPersistent* object) {
  if (!object) return;
  // By address: a component being destroyed no longer answers weak handles.
  if (const std::vector<TEventFaker*>* at = fakersAt(object)) {
    // This is a copy, because each take() edits the indexed vector.
    const std::vector<TEventFaker*> bound = *at;
    for (TEventFaker* f : bound) take(f);
  }
  // Withdraws the destruction notice that FakeEvent requested on the first binding.
  if (auto* component = dynamic_cast<TComponent*>(object)) component->RemoveFreeNotification(this);
}

void TEventFakerList::Notification(TComponent* component, model::TOperation operation) {
  TComponent::Notification(component, operation);
  // Only removals of components already being destroyed drop bindings; other opRemove notices
  // leave them in place.
  if (operation == model::TOperation::opRemove && component && component->hasState(model::csDestroying))
    RemoveComponentFakers(component);
}

void TEventFakerList::ReaderFindMethod(model::TReader& reader, const std::string& methodName, bool& found) {
  // Another handler already resolved the name, so it is left alone.
  if (found) return;
  // An event whose type has no faker stays unbound; the read goes on.
  FakeEvent(CurrentComponent(), reader.PropName(), methodName);
  // The name is reported as found even when no faker was made, so the reader treats it as
  // resolved.
  found = true;
}

void TEventFakerList::DefineEventProperties(TPersistent& object, model::TFiler& filer) {
  const std::vector<TEventFaker*>* at = fakersAt(&object);
  if (!at) return;
  for (TEventFaker* faker : *at) {
    if (!boundTo(*faker, &object)) continue;
    const PropInfo* prop = eventProperty(object, faker->EventName);
    if (!prop || !prop->getMethod) continue;
    // Only a binding that still is the event's handler is written.
    model::MethodValue current = prop->getMethod(object);
    // Skips a binding that the event no longer holds, for example after code assigned another
    // handler directly; both the data pointer and the handler type must equal the faker's own.
    if (current.data != faker || current.handler.type() != faker->GetMethod().handler.type()) continue;
    // The writer lambda reads writeProc_ at the moment it is called, not this faker's name.
    writeProc_ = faker->ProcName;
    filer.DefineProperty(faker->EventName, nullptr, [this](model::TWriter& writer) { WriteScriptProc(writer); },
                         true);
  }
}

void TEventFakerList::TransferBindings(TPersistent& from, TPersistent& to) {
  // Without this check, the first loop would unbind the very events that were meant to move.
  if (&from == &to) return;
  // Names are copied out before anything changes, because RemoveFaker and FakeEvent edit the lists
  // being walked. The target loses its own bindings, then each source binding is removed and
  // rebuilt on the target with the same event and procedure. An event that the target lacks ends
  // up unbound.
  std::vector<std::string> oldEvents;
  if (const std::vector<TEventFaker*>* at = fakersAt(&to))
    for (const TEventFaker* faker : *at)
      if (boundTo(*faker, &to)) oldEvents.push_back(faker->EventName);
  for (const std::string& event : oldEvents) RemoveFaker(&to, event);
  std::vector<std::pair<std::string, std::string>> moving;
  if (const std::vector<TEventFaker*>* at = fakersAt(&from))
    for (const TEventFaker* faker : *at)
      if (boundTo(*faker, &from)) moving.emplace_back(faker->EventName, faker->ProcName);
  for (const auto& [event, proc] : moving) {
    RemoveFaker(&from, event);
    FakeEvent(&to, event, proc);
  }
}

void TEventFakerList::WriteScriptProc(model::TWriter& writer) const { writer.WriteIdent(writeProc_); }

}  // namespace clavo::scripting
