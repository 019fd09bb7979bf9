// Snapshot undo: references, snapshots, stacks and the undo component.
#include "clavo/designlib/undo/Undo.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_set>

#include "clavo/model/controls/Control.h"
#include "clavo/model/core/NameHash.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

const TypeInfo& typeSetNameEvent() {
  static const TypeInfo t = makeMethodType("TSetNameEvent");
  return t;
}

// ---- references ----

TUndoComponentRef::TUndoComponentRef(TComponent* component, Watcher* watcher, size_t order)
    : watcher_(watcher), order_(order) {
  SetComponent(component);
  // A reference made without a component is filed as well.
  if (!component) refile();
}

TUndoComponentRef::~TUndoComponentRef() {
  SetComponent(nullptr);
  if (watcher_) watcher_->Leaving(*this);
}

void TUndoComponentRef::refile() {
  if (watcher_) watcher_->Leaving(*this);
  filedComponent_ = component_.get();
  filedAsLost_ = !filedComponent_ && !lastName_.empty();
  filedLostNameHash_ = filedAsLost_ ? sameTextHash(lastName_) : 0;
  if (watcher_) watcher_->Entered(*this);
}

void TUndoComponentRef::SetComponent(TComponent* component) {
  TComponent* held = component_.get();
  if (held == component) return;
  if (held) held->RemoveDestroyHandler(destroyHandler_);
  destroyHandler_ = 0;
  component_.reset(component);
  if (component) {
    // The class is taken now: while a component is destroyed its class
    // information is already that of its base.
    lastClass_ = &component->classInfo();
    destroyHandler_ = component->AddDestroyHandler([this](TComponent* dying) {
      lastName_ = dying->Name();
      lastOwner_.reset(dying->Owner());
      destroyHandler_ = 0;
      component_.reset();
      refile();
    });
  }
  refile();
}

bool TUndoComponentRef::wasLike(const TComponent& component) const {
  return !component_ && !lastName_.empty() && lastClass_ == &component.classInfo() &&
         lastOwner_.get() == component.Owner() && sameText(lastName_, component.Name());
}

// ---- snapshots ----

TUndoState::TUndoState(TUndoComponentRef* ref, const std::string& label) {
  SetRef(ref);
  SetName(label);
}

std::unique_ptr<TUndoState> TUndoState::Absent(TUndoComponentRef* ref, const std::string& label) {
  auto state = std::make_unique<TUndoState>(nullptr, label);
  state->ref_ = ref;
  return state;
}

void TUndoState::SetName(const std::string& label) {
  if (!label.empty() && label != name_) name_ = label;
}

void TUndoState::SetRef(TUndoComponentRef* ref) {
  if (ref == ref_ && ref) return;
  stream_.clear();
  ownerComp_.reset();
  parentComp_.reset();
  underOwner_ = false;
  captureFailed_ = false;
  ref_ = ref;
  TComponent* component = ref ? ref->Component() : nullptr;
  if (!component) return;
  try {
    MemoryStream out;
    TComponent* owner = component->Owner();
    {
      TWriter writer(out);
      // A component is written as its owner would write it, so a container
      // takes along the controls placed on it and references keep their
      // plain names.
      if (owner)
        writer.WriteComponentUnder(component, owner);
      else
        writer.WriteDescendent(component);
    }
    stream_ = std::move(out.bytes());
    underOwner_ = owner != nullptr;
    componentClass_ = &component->classInfo();
    ownerComp_.reset(owner);
    if (component->HasParent()) parentComp_.reset(component->GetParentComponent());
  } catch (const std::exception&) {
    stream_.clear();
    ownerComp_.reset();
    parentComp_.reset();
    underOwner_ = false;
    captureFailed_ = true;
  }
}

namespace {

// Children of a record read in place are read into the components of the
// same name and class that still exist, after clearing what the stream
// would leave out.
TComponent* findExisting(TComponent* owner, const std::string& className, const std::string& name) {
  if (!owner || name.empty()) return nullptr;
  TComponent* existing = owner->FindComponent(name);
  if (!existing || !sameText(existing->ClassName(), className)) return nullptr;
  ResetToOmittedValues(*existing);
  // The stream holds children in their stacking order: each one read in
  // place goes on top of its siblings, as a new one would.
  if (existing->HasParent())
    if (TComponent* parent = existing->GetParentComponent()) parent->SetChildOrder(existing, INT32_MAX);
  return existing;
}

// Calls f for the component and what its stream writes as its children,
// below root, each before its own children.
void forStreamedTree(TComponent* component, TComponent* root, const std::function<void(TComponent*)>& f) {
  f(component);
  std::function<void(TComponent*)> walk = [&](TComponent* c) {
    f(c);
    c->GetChildren(walk, root);
  };
  component->GetChildren(walk, root);
}

// Frees the component's tree, each child before its container.
void freeWithContents(TComponent* component, TComponent* root) {
  std::vector<WeakRef<TComponent>> doomed;
  forStreamedTree(component, root, [&](TComponent* c) { doomed.emplace_back(c); });
  for (auto c = doomed.rbegin(); c != doomed.rend(); ++c)
    if (TComponent* live = c->get()) delete live;
}

}  // namespace

TComponent* TUndoState::Restore(TUndo* undo) {
  if (captureFailed_) return nullptr;
  try {
    TComponent* owner = ownerComp_.get();
    TComponent* component = ref_ ? ref_->Component() : nullptr;
    if (stream_.empty()) {
      // The component did not exist: it goes, with what a snapshot of it
      // would have held (the controls placed on it).
      if (component) freeWithContents(component, component->Owner() ? component->Owner() : component);
      return nullptr;
    }
    if (!component) {
      if (!componentClass_ || !componentClass_->create) return nullptr;
      component = static_cast<TComponent*>(componentClass_->create(owner));
      ResetToDeclaredDefaults(*component);
    } else {
      ResetToOmittedValues(*component);
    }
    WeakRef<TComponent> guard(component);
    if (owner && component->Owner() != owner) {
      if (component->Owner()) component->Owner()->RemoveComponent(component);
      owner->InsertComponent(component);
    }
    TComponent* parent = parentComp_.get();
    if (!parent && component->HasParent()) parent = component->GetParentComponent();

    MemoryViewStream in(stream_);
    TReader reader(in);
    reader.OnFindExisting = findExisting;
    TComponent* result = nullptr;
    if (underOwner_ && owner)
      result = reader.ReadComponentUnder(component, owner, parent);
    else if (underOwner_)
      result = reader.ReadComponentUnder(component, component, parent);
    else
      result = reader.ReadRootComponent(component);
    if (!result || !guard) return nullptr;

    if (undo && undo->OnSetName) undo->OnSetName(this, result);
    if (result->HasParent()) {
      TComponent* recorded = parentComp_.get();
      if (recorded && result->GetParentComponent() != recorded) result->SetParentComponent(recorded);
    }
    if (undo) undo->relinkRecreated(result, underOwner_ && owner ? owner : result);
    return result;
  } catch (const std::exception&) {
    // A failed restore gives none; the component may be left partly read.
    return nullptr;
  }
}

// ---- stacks ----

std::unique_ptr<TUndoStep> TUndoStack::Pop() {
  if (steps_.empty()) return nullptr;
  auto step = std::move(steps_.back());
  steps_.pop_back();
  return step;
}

void TUndoStack::Clear() {
  while (!steps_.empty()) steps_.pop_back();
}

// ---- the undo component ----

const ClassInfo& TUndo::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TUndo>("TUndo", &TComponent::staticClassInfo())
                                    .component()
                                    .creatable()
                                    .boolean("AllowRedo", &TUndo::AllowRedo, &TUndo::SetAllowRedo)
                                    .defaultValue(0)
                                    .event("OnSetName", typeSetNameEvent(), &TUndo::OnSetName)
                                    .build();
  return info;
}

TUndo::TUndo(TComponent* owner) : TComponent(owner) {}

TUndo::~TUndo() {
  Destroying();
  redoStack_.Clear();
  undoStack_.Clear();
  refList_.clear();
}

namespace {

template <typename Key>
void unfile(std::unordered_multimap<Key, TUndoComponentRef*>& map, const Key& key, const TUndoComponentRef* ref) {
  auto [first, last] = map.equal_range(key);
  for (auto it = first; it != last; ++it)
    if (it->second == ref) {
      map.erase(it);
      return;
    }
}

// The oldest of the references filed under key that pass the test, or none.
template <typename Key, typename Test>
TUndoComponentRef* oldestFiled(const std::unordered_multimap<Key, TUndoComponentRef*>& map, const Key& key,
                               Test&& test) {
  TUndoComponentRef* oldest = nullptr;
  auto [first, last] = map.equal_range(key);
  for (auto it = first; it != last; ++it)
    if ((!oldest || it->second->Order() < oldest->Order()) && test(*it->second)) oldest = it->second;
  return oldest;
}

}  // namespace

void TUndo::RefIndex::Leaving(const TUndoComponentRef& ref) {
  if (ref.FiledComponent()) unfile(byComponent_, ref.FiledComponent(), &ref);
  if (ref.FiledAsLost()) unfile(byLostName_, ref.FiledLostNameHash(), &ref);
}

void TUndo::RefIndex::Entered(const TUndoComponentRef& ref) {
  auto* r = const_cast<TUndoComponentRef*>(&ref);
  if (ref.FiledComponent()) byComponent_.emplace(ref.FiledComponent(), r);
  if (ref.FiledAsLost()) byLostName_.emplace(ref.FiledLostNameHash(), r);
}

TUndoComponentRef* TUndo::RefIndex::Holding(const TComponent* component) const {
  return oldestFiled(byComponent_, component, [](const TUndoComponentRef&) { return true; });
}

TUndoComponentRef* TUndo::RefIndex::OldestLostLike(const TComponent& recreated) const {
  return oldestFiled(byLostName_, sameTextHash(recreated.Name()),
                     [&](const TUndoComponentRef& r) { return r.wasLike(recreated); });
}

TUndoComponentRef* TUndo::FindOrAdd(TComponent* component) {
  if (!component) {
    // References without a component are not filed by component.
    for (auto& ref : refList_)
      if (!ref->Component()) return ref.get();
    return nullptr;
  }
  if (TUndoComponentRef* ref = index_.Holding(component)) return ref;
  refList_.push_back(std::make_unique<TUndoComponentRef>(component, &index_, refList_.size()));
  return refList_.back().get();
}

std::unique_ptr<TUndoState> TUndo::CreateState(TUndoComponentRef* ref, const std::string& label) {
  if (!ref) return nullptr;
  return std::make_unique<TUndoState>(ref, label);
}

void TUndo::SaveState(TComponent* component, const std::string& label) { SaveStates({component}, label); }

namespace {

using ComponentSet = std::unordered_set<const TComponent*>;

// Whether c lies inside one of the set: it is reached through c's parents
// or owners.
bool nestedIn(const TComponent* c, const ComponentSet& set) {
  for (const TComponent* p = c->HasParent() ? c->GetParentComponent() : nullptr; p;
       p = p->HasParent() ? p->GetParentComponent() : nullptr)
    if (set.count(p)) return true;
  for (const TComponent* o = c->Owner(); o; o = o->Owner())
    if (set.count(o)) return true;
  return false;
}

}  // namespace

void TUndo::SaveStates(const std::vector<TComponent*>& components, const std::string& label) {
  auto step = std::make_unique<TUndoStep>();
  ExtendStep(*step, components, label);
  if (!step->states.empty()) PushStep(std::move(step));
}

void TUndo::ExtendStep(TUndoStep& step, const std::vector<TComponent*>& components, const std::string& label) {
  // What the step holds already, and what the list names: a component
  // inside one of either is part of that one's stream.
  const ComponentSet listed(components.begin(), components.end());
  ComponentSet held;
  for (const auto& s : step.states)
    if (const TComponent* c = s->Ref()->Component()) held.insert(c);
  const size_t first = step.states.size();
  for (TComponent* c : components) {
    if (!c || held.count(c) || nestedIn(c, listed) || nestedIn(c, held)) continue;
    if (auto state = CreateState(FindOrAdd(c), label)) {
      step.states.push_back(std::move(state));
      held.insert(c);
    }
  }
  captureSurroundings(step, first);
}

namespace {

// Every component of the tree of owners below root, root first.
void forEachOwned(TComponent* root, const std::function<void(TComponent*)>& f) {
  f(root);
  for (TComponent* c : root->components()) forEachOwned(c, f);
}

using PlacedControl = std::pair<const TControl*, TUndoState*>;

// Orders placed controls by address, and finds them by it.
struct ByControl {
  bool operator()(const PlacedControl& a, const PlacedControl& b) const { return a.first < b.first; }
  bool operator()(const PlacedControl& a, const TControl* b) const { return a.first < b; }
  bool operator()(const TControl* a, const PlacedControl& b) const { return a < b.first; }
};

// Records each state's place among its siblings. Each group of siblings is
// walked once and its members looked up among the states' controls, sorted
// by address: no table of every sibling is built.
void recordChildPositions(std::vector<PlacedControl> placed) {
  std::sort(placed.begin(), placed.end(), ByControl());
  std::vector<const std::vector<TControl*>*> groups;
  for (const auto& [control, state] : placed) groups.push_back(&control->Parent()->ZOrderGroup(control));
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  for (const std::vector<TControl*>* group : groups)
    for (size_t k = 0; k < group->size(); ++k) {
      auto [lo, hi] = std::equal_range(placed.begin(), placed.end(), (*group)[k], ByControl());
      for (auto it = lo; it != hi; ++it) it->second->SetChildPos(int(k));
    }
}

}  // namespace

void TUndo::captureSurroundings(TUndoStep& step, size_t first) {
  std::vector<PlacedControl> placed;
  // What the states' streams hold, sorted by address.
  std::vector<const TObject*> targets;
  TComponent* root = nullptr;
  for (size_t i = first; i < step.states.size(); ++i) {
    TComponent* c = step.states[i]->Ref()->Component();
    if (!c) continue;
    forStreamedTree(c, c->Owner() ? c->Owner() : c, [&](TComponent* t) { targets.push_back(t); });
    TComponent* top = c;
    while (top->Owner()) top = top->Owner();
    root = top;
    auto* control = dynamic_cast<TControl*>(c);
    if (control && control->Parent()) placed.emplace_back(control, step.states[i].get());
  }
  recordChildPositions(std::move(placed));
  if (!root || targets.empty()) return;
  std::sort(targets.begin(), targets.end());
  std::set<std::pair<const TUndoComponentRef*, const PropInfo*>> known;
  for (const TUndoLink& l : step.links) known.emplace(l.from, l.prop);
  forEachOwned(root, [&](TComponent* from) {
    for (const PropInfo& p : from->classInfo().props) {
      if (p.kind() != PropKind::Class || !p.readable() || !p.writable()) continue;
      TObject* value = p.getObj(*from);
      if (!value || !std::binary_search(targets.begin(), targets.end(), value)) continue;
      auto* to = dynamic_cast<TComponent*>(value);
      TUndoComponentRef* fromRef = FindOrAdd(from);
      if (to && known.emplace(fromRef, &p).second) step.links.push_back({fromRef, &p, FindOrAdd(to)});
    }
  });
}

namespace {

// Places for the children of many containers, gathered by container in
// the order the containers come, so that each container's children are
// put in place with one pass over its siblings.
struct PlacesByParent {
  void add(TComponent* component, int place) {
    auto* control = dynamic_cast<TControl*>(component);
    if (!control || !control->Parent()) return;
    auto [at, fresh] = index.try_emplace(control->Parent(), parents.size());
    if (fresh) parents.emplace_back(control->Parent(), std::vector<TWinControl::ChildPlace>());
    parents[at->second].second.push_back({control, place});
  }
  std::vector<std::pair<TWinControl*, std::vector<TWinControl::ChildPlace>>> parents;
  std::unordered_map<const TWinControl*, size_t> index;
};

// Puts the children in their places; the container then hears of the new
// order once, through its topmost restored child (a page control collects
// its pages again).
void placeChildren(TWinControl& parent, std::vector<TWinControl::ChildPlace> children) {
  auto top = std::max_element(children.begin(), children.end(),
                              [](const auto& a, const auto& b) { return a.place < b.place; });
  TControl* topmost = top->child;
  parent.SetChildrenOrder(std::move(children));
  const std::vector<TControl*>& group = parent.ZOrderGroup(topmost);
  parent.SetChildOrder(topmost, int(std::find(group.begin(), group.end(), topmost) - group.begin()));
}

}  // namespace

void TUndo::restoreSurroundings(const TUndoStep& step) {
  PlacesByParent places;
  for (const auto& s : step.states)
    if (s->ChildPos() >= 0) places.add(s->Ref()->Component(), s->ChildPos());
  for (auto& [parent, children] : places.parents) placeChildren(*parent, std::move(children));
  for (const TUndoLink& l : step.links) {
    TComponent* from = l.from->Component();
    TComponent* to = l.to->Component();
    if (from && to && l.prop->getObj(*from) != to) l.prop->setObj(*from, to);
  }
}

void TUndo::AddAbsent(TUndoStep& step, TComponent* created, const std::string& label) {
  if (created) step.states.push_back(TUndoState::Absent(FindOrAdd(created), label));
}

bool TUndo::StepChanged(const TUndoStep& step) {
  return std::any_of(step.states.begin(), step.states.end(), [&](const auto& s) {
    if (s->CaptureFailed()) return false;
    const std::unique_ptr<TUndoState> now = CreateState(s->Ref(), s->Name());
    return now->Stream() != s->Stream() || now->OwnerComp() != s->OwnerComp() || now->ParentComp() != s->ParentComp();
  });
}

void TUndo::PushStep(std::unique_ptr<TUndoStep> step) {
  if (!step) return;
  undoStack_.Push(std::move(step));
  if (allowRedo_) redoStack_.Clear();
}

namespace {

// Restoring the snapshot frees the component it stands for.
bool freesComponent(const TUndoState& state) { return !state.CaptureFailed() && state.Stream().empty(); }

// Puts the controls a run of snapshots frees on top of their siblings, in
// the order of the run: freed last first, each is then the topmost of its
// group, where its parent finds it at once (cut from amid many siblings,
// each would be searched for and the ones above it moved down).
void raiseForFreeing(const std::vector<std::unique_ptr<TUndoState>>& states, size_t first, size_t end) {
  PlacesByParent places;
  for (size_t k = first; k < end; ++k)
    if (TUndoComponentRef* ref = states[k]->Ref()) places.add(ref->Component(), INT32_MAX);
  for (auto& [parent, children] : places.parents) parent->SetChildrenOrder(std::move(children));
}

}  // namespace

TComponent* TUndo::restoreStep(TUndoStack& from, TUndoStack& counter, bool pushCounter) {
  lastRestored_.clear();
  auto step = from.Pop();
  if (!step) return nullptr;
  if (pushCounter) {
    auto counterStep = std::make_unique<TUndoStep>();
    for (auto& s : step->states) counterStep->states.push_back(CreateState(s->Ref(), s->Name()));
    counterStep->name = step->name;
    captureSurroundings(*counterStep, 0);
    counter.Push(std::move(counterStep));
  }
  TComponent* first = nullptr;
  const auto& states = step->states;
  for (size_t i = 0; i < states.size();) {
    // A run of snapshots that free their components (of a paste undone)
    // goes last first: a parent finds its newest children at once.
    size_t end = i + 1;
    while (freesComponent(*states[i]) && end < states.size() && freesComponent(*states[end])) ++end;
    if (freesComponent(*states[i])) raiseForFreeing(states, i, end);
    for (size_t k = end; k-- > i;) {
      TUndoState& s = *states[k];
      TComponent* result = s.Restore(this);
      if (s.Ref() && !s.Ref()->Component()) s.Ref()->SetComponent(result);
      if (result) {
        lastRestored_.emplace_back(result);
        if (!first) first = result;
      }
    }
    i = end;
  }
  restoreSurroundings(*step);
  return first;
}

TComponent* TUndo::Undo() { return restoreStep(undoStack_, redoStack_, allowRedo_); }

TComponent* TUndo::Redo() { return restoreStep(redoStack_, undoStack_, true); }

std::vector<TComponent*> TUndo::LastRestored() const {
  std::vector<TComponent*> out;
  for (auto& c : lastRestored_)
    if (c) out.push_back(c.get());
  return out;
}

void TUndo::relinkRecreated(TComponent* result, TComponent* root) {
  // The result itself is linked by its own snapshot's reference.
  forStreamedTree(result, root, [&](TComponent* c) {
    if (c == result || index_.Holding(c)) return;
    if (TUndoComponentRef* like = index_.OldestLostLike(*c)) like->SetComponent(c);
  });
}

}  // namespace clavo::designlib
