#pragma once
// Undo and redo of a design window, as its commands see it: one command is
// one step, saved before the command changes the objects it names. Undo
// restores the newest step and answers the objects it restored (those it
// recreated included); Redo goes the other way. SurfaceUndo keeps the
// steps in the component library's snapshot undo.
#include <functional>
#include <memory>
#include <vector>

#include "clavo/model/core/Component.h"

namespace clavo::designlib {
class TUndo;
}

namespace clavo::designer {

class UndoPort {
 public:
  virtual ~UndoPort() = default;
  virtual void SaveStep(const std::vector<model::TComponent*>& objects) = 0;
  virtual std::vector<model::TComponent*> Undo() = 0;
  virtual std::vector<model::TComponent*> Redo() = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
};

// The window's TUndo ("SurfaceUndo", with redo), whose restored components
// are handed to `setName` so that a recreated one gets a free name.
class SurfaceUndo : public UndoPort {
 public:
  explicit SurfaceUndo(std::function<void(model::TComponent*)> setName);
  ~SurfaceUndo() override;

  void SaveStep(const std::vector<model::TComponent*>& objects) override;
  std::vector<model::TComponent*> Undo() override;
  std::vector<model::TComponent*> Redo() override;
  bool CanUndo() const override;
  bool CanRedo() const override;

 private:
  std::unique_ptr<designlib::TUndo> undo_;
};

}  // namespace clavo::designer
