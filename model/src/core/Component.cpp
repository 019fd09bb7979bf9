#include "clavo/model/core/Component.h"

#include <algorithm>

#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
// What a name another component of the owner carries is refused with.
std::string nameTakenMessage(std::string_view name) {
  return formatMessage("A component named %s already exists", {ansiToUtf8(AnsiView(name))});
}
}  // namespace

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
                                    // Names are ASCII identifiers: the same bytes in the code page.
                                    .string(
                                        "Name", [](const TComponent& c) { return AnsiString(c.Name()); },
                                        [](TComponent& c, const AnsiString& name) { c.SetName(name.bytes()); })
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
  for (TComponent* c : std::vector<TComponent*>(components())) c->Destroying();
}

void TComponent::DestroyComponents() {
  closeGaps();
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Detach first so the child does not call back into a list we walk.
    components_.pop_back();
    unindexName(c);
    dropListener(c);
    c->owner_ = nullptr;
    // An owner being destroyed takes all its components with it: telling
    // the siblings of each would only cost time.
    if (!hasState(csDestroying)) Notification(c, TOperation::opRemove);
    delete c;
  }
}

void TComponent::indexName(TComponent* c) {
  if (c->name_.empty()) return;
  if (!nameIndex_) nameIndex_ = std::make_unique<NameIndex>();
  if (!nameIndex_->emplace(c->name_, c).second) duplicateNames_ = true;
}

void TComponent::unindexName(TComponent* c) {
  if (c->name_.empty() || !nameIndex_) return;
  auto it = nameIndex_->find(std::string_view(c->name_));
  if (it != nameIndex_->end() && it->second == c) {
    nameIndex_->erase(it);
    if (!duplicateNames_) return;
    // Another component may bear the same name (legacy readers set names
    // without checks): keep it findable.
    for (TComponent* other : components_)
      if (other && other != c && sameText(other->name_, c->name_)) {
        nameIndex_->emplace(other->name_, other);
        break;
      }
  }
}

void TComponent::setNameRaw(std::string name) {
  if (owner_) owner_->unindexName(this);
  name_ = std::move(name);
  if (owner_) owner_->indexName(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty() || !nameIndex_) return nullptr;
  auto it = nameIndex_->find(name);
  return it == nameIndex_->end() ? nullptr : it->second;
}

void TComponent::InsertComponent(TComponent* component) {
  ValidateInsert(component);
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError(nameTakenMessage(component->name_));
  if (component->owner_) component->owner_->RemoveComponent(component);
  component->slot_ = components_.size();
  components_.push_back(component);
  component->owner_ = this;
  indexName(component);
  if (component->hearsRemovals()) addListener(component);
  if (hasState(csDesigning)) component->SetDesigning(true);
  Notification(component, TOperation::opInsert);
}

void TComponent::AdoptComponents(TComponent& other) {
  if (&other == this) return;
  for (TComponent* c : other.components())
    if (!c->name_.empty() && FindComponent(c->name_))
      throw EComponentError(nameTakenMessage(c->name_));
  closeGaps();
  std::vector<TComponent*> moved = std::move(other.components_);
  other.components_.clear();
  const std::vector<TComponent*> listening = other.listeners_;
  for (TComponent* c : listening) other.dropListener(c);
  // An owner with no components takes the other's name index as it is:
  // building it again would allocate a node per component.
  const bool takeIndex = components_.empty();
  if (takeIndex) {
    nameIndex_ = std::move(other.nameIndex_);
    duplicateNames_ = other.duplicateNames_;
  }
  other.nameIndex_.reset();
  other.duplicateNames_ = false;
  components_.reserve(components_.size() + moved.size());
  for (TComponent* c : moved) {
    c->slot_ = components_.size();
    components_.push_back(c);
    c->owner_ = this;
    if (!takeIndex) indexName(c);
    if (hasState(csDesigning)) c->SetDesigning(true);
  }
  for (TComponent* c : listening) addListener(c);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  Notification(component, TOperation::opRemove);
  // A notice may have taken it out already.
  if (component->owner_ != this) return;
  unindexName(component);
  takeOut(component);
  dropListener(component);
  component->owner_ = nullptr;
}

void TComponent::takeOut(TComponent* c) {
  components_[c->slot_] = nullptr;
  ++gaps_;
  // Gaps at the end go at once: removing last first never leaves any.
  while (!components_.empty() && !components_.back()) {
    components_.pop_back();
    --gaps_;
  }
}

void TComponent::closeGaps() const {
  if (gaps_ == 0) return;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
  gaps_ = 0;
}

void TComponent::HearRemovals() {
  if (hearsRemovals_) return;
  const bool heard = hearsRemovals();
  hearsRemovals_ = true;
  if (!heard && owner_) owner_->addListener(this);
}

void TComponent::addListener(TComponent* c) {
  if (std::find(listeners_.begin(), listeners_.end(), c) != listeners_.end()) return;
  const bool heard = hearsRemovals();
  listeners_.push_back(c);
  // An owner passes notices on to the listeners it owns: its own owner
  // tells it.
  if (!heard && owner_) owner_->addListener(this);
}

void TComponent::dropListener(TComponent* c) {
  auto it = std::find(listeners_.begin(), listeners_.end(), c);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  if (!hearsRemovals() && owner_) owner_->dropListener(this);
}

void TComponent::SetDesigning(bool on, bool children) {
  setStateFlag(csDesigning, on);
  if (children)
    for (TComponent* c : components()) c->SetDesigning(on);
}

std::optional<std::string> TComponent::renameFault(const std::string& newName) const {
  if (!isValidComponentName(newName))
    return formatMessage("'%s' is not a valid component name", {ansiToUtf8(AnsiView(newName))});
  // The owner holds each name once, without regard to case.
  if (owner_ && !sameText(name_, newName) && owner_->FindComponent(newName))
    return nameTakenMessage(newName);
  return std::nullopt;
}

void TComponent::SetName(const std::string& newName) {
  if (name_ == newName) return;
  if (auto fault = renameFault(newName)) throw EComponentError(*fault);
  setNameRaw(newName);
}

bool TComponent::TrySetName(const std::string& newName) {
  if (name_ == newName) return true;
  if (renameFault(newName)) return false;
  setNameRaw(newName);
  return true;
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
  // Owned components hear of removals only: no class acts on an insertion,
  // and telling every sibling of each would make building a large tree
  // quadratic. Only those that listen hear them, for the same reason.
  if (operation == TOperation::opInsert) return;
  // Walk by weak handles: a notice may destroy other components.
  std::vector<WeakRef<TComponent>> walk(listeners_.begin(), listeners_.end());
  for (auto& c : walk)
    if (TComponent* live = c.get(); live && live->owner_ == this) live->Notification(component, operation);
}

int TComponent::AddDestroyHandler(std::function<void(TComponent*)> handler) {
  int id = nextHandlerId_++;
  destroyHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void TComponent::RemoveDestroyHandler(int id) {
  destroyHandlers_.erase(
      std::remove_if(destroyHandlers_.begin(), destroyHandlers_.end(), [id](auto& h) { return h.first == id; }),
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
