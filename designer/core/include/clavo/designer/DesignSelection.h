#pragma once
// The selected objects of a design window, in the order they were selected.
// Objects that go away drop out of it by themselves. Changes are announced
// through onChanged, once per batch.
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "clavo/platform/Geometry.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TComponent;
class TControl;
class TWinControl;
}  // namespace clavo::model

namespace clavo::designer {

class DesignSelection {
 public:
  // Changes made while it lasts are announced once, at its end.
  class Batch {
   public:
    explicit Batch(DesignSelection& selection) : selection_(selection) { ++selection_.batch_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    DesignSelection& selection_;
  };

  std::vector<model::TControl*> Objects() const;
  std::vector<model::TComponent*> Components() const;
  // The selected objects that still exist.
  int Count() const;
  bool Contains(const model::TComponent* object) const;
  // Whether a parent of the object, at any depth, is selected.
  bool HasSelectedAncestor(const model::TControl* object) const;

  void Clear();
  // The object alone (a page control shows no page as active then).
  void Select(model::TControl* object);
  void Add(model::TControl* object);
  // Adds the visible children wholly inside the rectangle (the container's
  // client coordinates); the container itself when none is.
  void SelectInRect(model::TWinControl* container, Rect rect);
  // Replaces the selection with the objects, in their order, without
  // repainting them (the caller repaints what it changed).
  void Assign(const std::vector<model::TControl*>& objects);
  // Takes every entry out, in order: each holds its object until the
  // object goes away.
  std::vector<WeakRef<model::TControl>> TakeAll();
  // Takes the objects out, wherever they stand.
  void Remove(const std::vector<model::TControl*>& objects);
  // Takes out the objects that lie on a page not shown: what the user
  // cannot see is never cut or deleted.
  void DropHidden();
  bool Empty() const { return entries_.empty(); }
  // Announces a change (deferred inside a batch).
  void Changed();

  std::function<void()> onChanged;

 private:
  // Selects one more object, which is not selected yet.
  void append(model::TControl* object);
  // After entries_ lost entries.
  void reindex();

  std::vector<WeakRef<model::TControl>> entries_;
  // Where each selected object stands in entries_: Contains without a
  // walk, for pastes of thousands of objects and the painting of each.
  std::unordered_map<const model::TComponent*, size_t> at_;
  int batch_ = 0;
  bool dirty_ = false;
};

}  // namespace clavo::designer
