#include "clavo/model/core/Component.h"

#include <algorithm>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

bool isValidComponentName(std::string_view name) {
  if (name.empty()) return true;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name.substr(1))
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

const ClassInfo& TComponent::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TComponent>("TComponent", &TPersistent::staticClassInfo())
                                    .component()
                                    .string("Name", &TComponent::Name, &TComponent::SetName)
                                    .storedNever()
                                    .integer("Tag", &TComponent::Tag, &TComponent::SetTag)
                                    .defaultValue(0)
                                    .build();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who asked, then non-component observers.
  auto notifies = freeNotifies_;
  freeNotifies_.clear();
  for (TComponent* c : notifies) {
    c->removeNotification(this);
    c->Notification(this, TOperation::opRemove);
  }
  auto handlers = std::move(destroyHandlers_);
  for (auto& h : handlers) h.second(this);
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (hasState(csDestroying)) return;
  setStateFlag(csDestroying, true);
  expireWeakReferences();
  for (TComponent* c : std::vector<TComponent*>(components_)) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Detach first so the child does not call back into a list we walk.
    components_.pop_back();
    c->owner_ = nullptr;
    Notification(c, TOperation::opRemove);
    delete c;
  }
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (sameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  ValidateInsert(component);
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError(formatMessage("A component named %s already exists", {component->name_}));
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  if (hasState(csDesigning)) component->SetDesigning(true);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  Notification(component, TOperation::opRemove);
  it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::SetDesigning(bool on, bool children) {
  setStateFlag(csDesigning, on);
  if (children)
    for (TComponent* c : components_) c->SetDesigning(on);
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) {
  if (component && !sameText(curName, newName) && FindComponent(newName))
    throw EComponentError(formatMessage("A component named %s already exists", {newName}));
}

void TComponent::SetName(const std::string& newName) {
  if (name_ == newName) return;
  if (!isValidComponentName(newName))
    throw EComponentError(formatMessage("'%s' is not a valid component name", {newName}));
  if (owner_)
    owner_->ValidateRename(this, name_, newName);
  else
    ValidateRename(nullptr, name_, newName);
  name_ = newName;
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  insertNotification(other);
  other->insertNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  removeNotification(other);
  other->removeNotification(this);
}

void TComponent::insertNotification(TComponent* other) {
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
    freeNotifies_.push_back(other);
}

void TComponent::removeNotification(TComponent* other) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component) RemoveFreeNotification(component);
  for (TComponent* c : std::vector<TComponent*>(components_)) {
    // A component destroyed by an earlier notice in this walk is skipped.
    if (std::find(components_.begin(), components_.end(), c) != components_.end())
      c->Notification(component, operation);
  }
}

int TComponent::AddDestroyHandler(std::function<void(TComponent*)> handler) {
  int id = nextHandlerId_++;
  destroyHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void TComponent::RemoveDestroyHandler(int id) {
  destroyHandlers_.erase(std::remove_if(destroyHandlers_.begin(), destroyHandlers_.end(),
                                        [id](auto& h) { return h.first == id; }),
                         destroyHandlers_.end());
}

void TComponent::ReadState(TReader& reader) { reader.ReadComponentContent(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteComponentData(this); }

void TComponent::Loaded() { setStateFlag(csLoading, false); }

void TComponent::DefineProperties(TFiler& filer) {
  // A plain component's design position: accepted on reading, never written
  // by the system (its position is always zero).
  auto ignoreInt = [](TReader& r) { r.ReadInteger(); };
  filer.DefineProperty("Left", ignoreInt, nullptr, false);
  filer.DefineProperty("Top", ignoreInt, nullptr, false);
}

}  // namespace clavo::model
