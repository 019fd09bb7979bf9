#pragma once
// Components: named objects with an owner that frees them, a Tag, a list of
// the components they own, and notice when another component is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clavo/model/core/NameHash.h"
#include "clavo/model/core/Persistent.h"

namespace clavo::model {

class TReader;
class TWriter;

enum ComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
  csInline = 1u << 5,
  csUpdating = 1u << 6,
};

enum class TOperation { opInsert, opRemove };

// True for "" and for identifiers: a letter or underscore, then letters,
// digits or underscores (ASCII).
bool isValidComponentName(std::string_view name);

class TComponent : public TPersistent {
  CLAVO_CLASS()
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  // Fails with "''%s'' is not a valid component name" or "A component named
  // %s already exists" (checked by the owner, without regard to case).
  virtual void SetName(const std::string& newName);
  // The same without failing: false, changing nothing, for a name SetName
  // would refuse.
  bool TrySetName(const std::string& newName);
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components().size()); }
  TComponent* Components(int i) const { return components().at(size_t(i)); }
  const std::vector<TComponent*>& components() const {
    closeGaps();
    return components_;
  }
  // Case-insensitive lookup among the owned components.
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component.
  void DestroyComponents();
  // Moves every component other owns to this owner, in their order, without
  // removal or insertion notices (nothing is destroyed, so no reference to
  // them needs clearing). Fails with "A component named %s already exists",
  // changing nothing, when a name is in use here.
  void AdoptComponents(TComponent& other);

  bool hasState(ComponentStateFlag f) const { return (state_ & f) != 0; }
  void setStateFlag(ComponentStateFlag f, bool on) { state_ = on ? (state_ | f) : (state_ & ~uint32_t(f)); }
  // Design state: the component belongs to a design window. Components
  // inserted into a designing owner take it on.
  bool Designing() const { return hasState(csDesigning); }
  void SetDesigning(bool on, bool children = true);

  // Streaming hooks.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {}
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* parent) {}
  virtual void SetChildOrder(TComponent* child, int order) {}
  virtual void ReadState(TReader& reader);
  virtual void WriteState(TWriter& writer);
  virtual void Loaded();
  void DefineProperties(TFiler& filer) override;

  // Destruction notice: Notification(c, opRemove) reaches the owner, those
  // of the owner's components that hear removals (HearRemovals) and every
  // component that asked for FreeNotification(c).
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  virtual void Notification(TComponent* component, TOperation operation);
  // Observers that are not components (lists, wrappers) hear of destruction
  // through a callback; the returned id removes it.
  int AddDestroyHandler(std::function<void(TComponent*)> handler);
  void RemoveDestroyHandler(int id);

 protected:
  virtual void ValidateInsert(TComponent* component) {}
  // Called first by the destructor chain of classes that must run teardown
  // while the object is still whole.
  void Destroying();
  // Sets the name without validation (readers of legacy files).
  void setNameRaw(std::string name);
  // The component hears of the removal of every component its owner owns,
  // through Notification: for classes that keep references to their
  // siblings. Telling every sibling of each removal would make removing
  // many components quadratic.
  void HearRemovals();

 private:
  // Why SetName refuses `newName`, or nothing when it takes it.
  std::optional<std::string> renameFault(const std::string& newName) const;
  void removeNotification(TComponent* other);
  void insertNotification(TComponent* other);

  void indexName(TComponent* c);
  void unindexName(TComponent* c);
  // Takes c out of components_ in constant time, leaving a gap.
  void takeOut(TComponent* c);
  // Closes the gaps removals left in components_, keeping the order.
  void closeGaps() const;
  bool hearsRemovals() const { return hearsRemovals_ || !listeners_.empty(); }
  void addListener(TComponent* c);
  void dropListener(TComponent* c);

  std::string name_;
  int32_t tag_ = 0;
  bool duplicateNames_ = false;  // set when unchecked names collided
  // Owned components by name in any case, for fast lookups in large trees;
  // made with the first named component (most components own none).
  using NameIndex = std::unordered_map<std::string, TComponent*, SameTextHash, SameTextEqual>;
  std::unique_ptr<NameIndex> nameIndex_;
  TComponent* owner_ = nullptr;
  // The owned components in their order, with gaps (nullptr) where
  // components were removed since the list was last read: removing any of
  // many components costs the same. `gaps_` counts them; `slot_` is this
  // component's place in its owner's list.
  mutable std::vector<TComponent*> components_;
  mutable size_t gaps_ = 0;
  mutable size_t slot_ = 0;
  // The owned components that hear removals: those that asked, and those
  // that own such (they pass notices on).
  std::vector<TComponent*> listeners_;
  bool hearsRemovals_ = false;
  std::vector<TComponent*> freeNotifies_;
  std::vector<std::pair<int, std::function<void(TComponent*)>>> destroyHandlers_;
  int nextHandlerId_ = 1;
  uint32_t state_ = 0;
};

}  // namespace clavo::model
