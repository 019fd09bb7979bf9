#pragma once
// Snapshot undo and redo for design windows: before a command changes
// components, their component streams are saved; undoing reads a saved
// stream back into the component (recreating it when it was destroyed, or
// destroying it when it did not exist then). The undo knows nothing of the
// kinds of components it handles.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clavo/model/core/Component.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::designlib {

using model::ClassInfo;
using model::TComponent;
using model::TObject;

class TUndo;

// TSetNameEvent (Sender, Component): called after a snapshot was restored,
// with the snapshot as Sender.
using TSetNameEvent = model::Event<void(TObject*, TComponent*)>;
const model::TypeInfo& typeSetNameEvent();

// A reference to a component that outlives it: every snapshot of the
// component points here. When the component is destroyed the reference
// holds none but remembers its name and owner, so that a restore that
// recreates it (directly or as a child of a restored container) links it
// again.
class TUndoComponentRef {
 public:
  // Keeps references findable by their component, and by the name of the
  // one they lost, as both change: told before a change with the keys the
  // reference was filed under, and after it with the new ones.
  class Watcher {
   public:
    virtual void Leaving(const TUndoComponentRef& ref) = 0;
    virtual void Entered(const TUndoComponentRef& ref) = 0;

   protected:
    ~Watcher() = default;
  };

  // `order` ranks the reference among those of one watcher (older first).
  explicit TUndoComponentRef(TComponent* component, Watcher* watcher = nullptr, size_t order = 0);
  ~TUndoComponentRef();
  TUndoComponentRef(const TUndoComponentRef&) = delete;
  TUndoComponentRef& operator=(const TUndoComponentRef&) = delete;

  TComponent* Component() const { return component_.get(); }
  void SetComponent(TComponent* component);
  // Whether a recreated component stands for the one this reference lost.
  bool wasLike(const TComponent& component) const;

  size_t Order() const { return order_; }
  // The keys the reference is filed under: the component it holds (only
  // compared, never followed: it may be gone by the time it is unfiled),
  // and the case-blind hash of the name of the one it lost (none while it
  // holds one, or when the lost one had no name).
  const TComponent* FiledComponent() const { return filedComponent_; }
  bool FiledAsLost() const { return filedAsLost_; }
  uint32_t FiledLostNameHash() const { return filedLostNameHash_; }

 private:
  // Files the reference again under its present keys.
  void refile();

  Watcher* watcher_ = nullptr;
  size_t order_ = 0;
  const TComponent* filedComponent_ = nullptr;
  bool filedAsLost_ = false;
  uint32_t filedLostNameHash_ = 0;
  WeakRef<TComponent> component_;
  int destroyHandler_ = 0;
  std::string lastName_;
  const ClassInfo* lastClass_ = nullptr;
  WeakRef<TComponent> lastOwner_;
};

// One snapshot: the component stream of a component at capture time.
class TUndoState : public TObject {
 public:
  TUndoState(TUndoComponentRef* ref, const std::string& label);
  // A snapshot of the reference's component as not existing: restoring it
  // frees the component (the step of a command that made it).
  static std::unique_ptr<TUndoState> Absent(TUndoComponentRef* ref, const std::string& label);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& label);
  TUndoComponentRef* Ref() const { return ref_; }
  const std::string& Stream() const { return stream_; }
  TComponent* OwnerComp() const { return ownerComp_.get(); }
  TComponent* ParentComp() const { return parentComp_.get(); }
  // The component's place among its parent's children of its kind (0 =
  // bottom), or -1 without a parent; set by the undo, which knows the
  // siblings of a whole step.
  int ChildPos() const { return childPos_; }
  void SetChildPos(int pos) { childPos_ = pos; }
  // The capture failed: the snapshot holds nothing and restoring it changes
  // nothing (it must not be taken for "no component" and free one).
  bool CaptureFailed() const { return captureFailed_; }

  // Captures the component the reference holds.
  void SetRef(TUndoComponentRef* ref);
  // Puts the component back into the captured state; none when the
  // snapshot stands for no component or the restore failed. undo is asked
  // for OnSetName.
  TComponent* Restore(TUndo* undo);

 private:
  std::string name_;
  TUndoComponentRef* ref_ = nullptr;
  std::string stream_;
  bool underOwner_ = false;  // written as a child of OwnerComp
  bool captureFailed_ = false;
  int childPos_ = -1;
  const ClassInfo* componentClass_ = nullptr;
  WeakRef<TComponent> ownerComp_;
  WeakRef<TComponent> parentComp_;
};

// A reference property of one component that pointed into a snapshotted
// component's tree: a component stream holds the references it makes, not
// those made to it, so these are set again once the step is restored.
struct TUndoLink {
  TUndoComponentRef* from = nullptr;
  const model::PropInfo* prop = nullptr;
  TUndoComponentRef* to = nullptr;
};

// One undo step: the snapshots a single command took, restored together,
// with the references into them.
struct TUndoStep {
  std::vector<std::unique_ptr<TUndoState>> states;
  std::vector<TUndoLink> links;
  // The command's name ("Move"), shown with Undo and Redo.
  std::string name;
};

// A last-in-first-out list of steps.
class TUndoStack {
 public:
  void Push(std::unique_ptr<TUndoStep> step) { steps_.push_back(std::move(step)); }
  std::unique_ptr<TUndoStep> Pop();
  // The newest step, or none.
  const TUndoStep* Top() const { return steps_.empty() ? nullptr : steps_.back().get(); }
  bool AtLeast(size_t count) const { return steps_.size() >= count; }
  size_t Count() const { return steps_.size(); }
  void Clear();

 private:
  std::vector<std::unique_ptr<TUndoStep>> steps_;
};

class TUndo : public model::TComponent {
  CLAVO_CLASS()
 public:
  explicit TUndo(TComponent* owner);
  ~TUndo() override;

  bool AllowRedo() const { return allowRedo_; }
  // Only stores the value; the stacks are not touched.
  void SetAllowRedo(bool value) { allowRedo_ = value; }
  TSetNameEvent OnSetName;

  // Saves one component as an undo step of its own.
  void SaveState(TComponent* component, const std::string& label = {});
  // Saves the components one command is about to change as one undo step.
  // A component nested in another of the list (by parent or by owner) is
  // part of that one's stream and is not saved again.
  void SaveStates(const std::vector<TComponent*>& components, const std::string& label = {});

  // A step taken in parts: snapshots of the components are added to it
  // (those nested in a component it holds, or held already, are left
  // out), the components a command made are added as absent, and the step
  // is pushed at the command's end, only when it would change something.
  void ExtendStep(TUndoStep& step, const std::vector<TComponent*>& components, const std::string& label = {});
  void AddAbsent(TUndoStep& step, TComponent* created, const std::string& label = {});
  // Whether restoring the step now would change any of its components.
  bool StepChanged(const TUndoStep& step);
  // Pushes a step as SaveStates does (the redo stack is emptied when redo
  // is allowed).
  void PushStep(std::unique_ptr<TUndoStep> step);
  // Restores the newest step; returns the first component restored, or none.
  TComponent* Undo();
  TComponent* Redo();
  // The components the last Undo or Redo restored, in order.
  std::vector<TComponent*> LastRestored() const;

  const TUndoStack& UndoStack() const { return undoStack_; }
  const TUndoStack& RedoStack() const { return redoStack_; }
  bool CanUndo() const { return undoStack_.AtLeast(1); }
  // The names of the steps Undo and Redo would restore ("" for none).
  std::string UndoName() const { return undoStack_.Top() ? undoStack_.Top()->name : std::string(); }
  std::string RedoName() const { return redoStack_.Top() ? redoStack_.Top()->name : std::string(); }
  bool CanRedo() const { return redoStack_.AtLeast(1); }

  // A new snapshot of what the reference holds, or none without one.
  std::unique_ptr<TUndoState> CreateState(TUndoComponentRef* ref, const std::string& label);
  // The reference holding the component, created on first use.
  TUndoComponentRef* FindOrAdd(TComponent* component);

 private:
  friend class TUndoState;
  TComponent* restoreStep(TUndoStack& from, TUndoStack& counter, bool pushCounter);
  // Records the places of the states from index `first` on among their
  // siblings, and the references into their components' trees.
  void captureSurroundings(TUndoStep& step, size_t first);
  void restoreSurroundings(const TUndoStep& step);
  // Links references that lost their components to the components a
  // restore recreated below result.
  void relinkRecreated(TComponent* result, TComponent* root);

  // The references by component and by the hash of their lost component's
  // name, so that a paste or a restore of thousands of components looks
  // each one up at once instead of walking every reference. Mostly one
  // reference has a key: each is a single entry, filed and unfiled without
  // building a list per key.
  class RefIndex : public TUndoComponentRef::Watcher {
   public:
    void Leaving(const TUndoComponentRef& ref) override;
    void Entered(const TUndoComponentRef& ref) override;
    // The oldest reference holding the component (not none), or none.
    TUndoComponentRef* Holding(const TComponent* component) const;
    // The oldest reference that lost a component the recreated one stands
    // for (TUndoComponentRef::wasLike), or none.
    TUndoComponentRef* OldestLostLike(const TComponent& recreated) const;

   private:
    std::unordered_multimap<const TComponent*, TUndoComponentRef*> byComponent_;
    std::unordered_multimap<uint32_t, TUndoComponentRef*> byLostName_;
  };

  bool allowRedo_ = false;
  // Declared before the references: they unfile themselves as they go.
  RefIndex index_;
  std::vector<std::unique_ptr<TUndoComponentRef>> refList_;
  TUndoStack redoStack_;
  TUndoStack undoStack_;
  std::vector<WeakRef<TComponent>> lastRestored_;
};

// Sets every property of an object, and of the persistent objects it owns,
// to what the stream writer's leaving it out means (declared defaults, empty
// texts, zero numbers, no reference, no event handler, empty lists and
// pictures), so a stream read into an existing object gives the object the
// stream describes.
void ResetToOmittedValues(TObject& object);

}  // namespace clavo::designlib
