/*
 * Keeps the designer's selected controls as weak references in the order they were added, plus a
 * map from each object to its place in that vector so membership tests need no scan. A control
 * that went away leaves an empty reference behind, which Objects, Count and Contains skip. Changes
 * are reported through onChanged by Changed, and a Batch on the stack holds that report back until
 * the outermost batch ends, then fires it once if anything changed. Added or cleared controls are
 * invalidated so they repaint with or without handles. Remove, TakeAll and Assign's bookkeeping
 * leave repainting to their callers.
 */
#include "clavo/designer/DesignSelection.h"

#include <algorithm>
#include <unordered_set>

#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/PageControl.h"

namespace clavo::designer {

using namespace clavo::model;

DesignSelection::Batch::~Batch() {
  // With nested batches only the last one to end reports, and only if some change was held back
  // while it lived.
  if (--selection_.batch_ == 0 && selection_.dirty_) selection_.Changed();
}

void DesignSelection::Changed() {
  if (batch_ > 0) {
    dirty_ = true;
    return;
  }
  // The flag is cleared before calling out, so the next batch starts with no pending change.
  dirty_ = false;
  if (onChanged) onChanged();
}

std::vector<TControl*> DesignSelection::Objects() const {
  std::vector<TControl*> out;
  // Room for every entry, though references to controls that went away are left out.
  out.reserve(entries_.size());
  for (const WeakRef<TControl>& r : entries_)
    if (TControl* c = r.get()) out.push_back(c);
  return out;
}

int DesignSelection::Count() const {
  // Counts live references only, so this can be smaller than the number of stored entries.
  return int(std::count_if(entries_.begin(), entries_.end(), [](const WeakRef<TControl>& r) { return r.get() != nullptr; }));
}

std::vector<TComponent*> DesignSelection::Components() const {
  const std::vector<TControl*> sel = Objects();
  return {sel.begin(), sel.end()};
}

bool DesignSelection::Contains(const TComponent* object) const {
  // An entry counts only while its place still holds the object: one that
  // went away leaves an empty reference there.
  const auto it = object ? at_.find(object) : at_.end();
  return it != at_.end() && it->second < entries_.size() && entries_[it->second].get() == object;
}

// Only ancestors are tested, not the object itself; a null object has none.
bool DesignSelection::HasSelectedAncestor(const TControl* object) const {
  for (const TControl* p = object ? object->Parent() : nullptr; p; p = p->Parent())
    if (Contains(p)) return true;
  return false;
}

// No duplicate check here: Add tests Contains first, and Select starts from an emptied list.
void DesignSelection::append(TControl* object) {
  at_[object] = entries_.size();
  entries_.emplace_back(object);
}

// Positions shift after erasing, so the whole map is rebuilt; dead references get no entry.
void DesignSelection::reindex() {
  at_.clear();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (const TControl* c = entries_[i].get()) at_[c] = i;
}

void DesignSelection::Clear() {
  // Each control is invalidated after it has left the list, so it repaints as unselected.
  while (!entries_.empty()) {
    TControl* c = entries_.back().get();
    entries_.pop_back();
    if (c) c->Invalidate();
  }
  at_.clear();
  Changed();
}

void DesignSelection::Add(TControl* object) {
  // Null and already selected objects are ignored and report no change.
  if (!object || Contains(object)) return;
  append(object);
  // Handles change colour when a second object joins the first.
  if (entries_.size() == 2)
    for (TControl* c : Objects()) c->Invalidate();
  object->Invalidate();
  Changed();
}

void DesignSelection::Select(TControl* object) {
  // The batch folds Clear's report and this one into a single report when the scope ends.
  Batch batch(*this);
  Clear();
  if (!object) return;
  append(object);
  if (auto* pc = dynamic_cast<TqnKBPageControl*>(object)) pc->SetActivePage(nullptr);
  object->Invalidate();
  Changed();
}

// Adds each visible child whose top-left and bottom-right corners both lie in rect, e.g. a 50 by
// 50 child at (10,10) inside (0,0)-(100,100). When the selection is still empty afterwards, the
// container itself is selected.
void DesignSelection::SelectInRect(TWinControl* container, Rect rect) {
  Batch batch(*this);
  for (TControl* c : container->controls()) {
    if (!c->Visible()) continue;
    const Point topLeft{c->Left(), c->Top()};
    const Point bottomRight{c->Left() + c->Width(), c->Top() + c->Height()};
    if (rect.contains(topLeft) && rect.contains(bottomRight)) Add(c);
  }
  if (entries_.empty()) Add(container);
}

void DesignSelection::Assign(const std::vector<TControl*>& objects) {
  entries_.clear();
  at_.clear();
  for (TControl* c : objects) append(c);
  Changed();
}

// Hands the entries over without invalidating or reporting; the moved-from vector is cleared so it
// is surely empty.
std::vector<WeakRef<TControl>> DesignSelection::TakeAll() {
  std::vector<WeakRef<TControl>> taken = std::move(entries_);
  entries_.clear();
  at_.clear();
  return taken;
}

void DesignSelection::Remove(const std::vector<TControl*>& objects) {
  if (objects.empty()) return;
  const std::unordered_set<const TControl*> gone(objects.begin(), objects.end());
  // A set lookup keeps removal linear in the number of entries; nothing is reported, so the caller
  // decides.
  std::erase_if(entries_, [&gone](const WeakRef<TControl>& r) { return gone.count(r.get()) != 0; });
  reindex();
}

void DesignSelection::DropHidden() {
  // Walks up from the control itself and stops at the first invisible page.
  auto onHiddenPage = [](const TControl* c) {
    for (; c; c = c->Parent())
      if (dynamic_cast<const TqnKBPage*>(c) && !c->Visible()) return true;
    return false;
  };
  std::vector<TControl*> hidden;
  for (TControl* c : Objects())
    if (onHiddenPage(c)) hidden.push_back(c);
  Remove(hidden);
  // Remove reports nothing, so the change is reported here, and only when something was dropped.
  if (!hidden.empty()) Changed();
}

}  // namespace clavo::designer
