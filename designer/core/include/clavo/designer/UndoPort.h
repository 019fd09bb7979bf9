#pragma once
// Undo and redo of a design window, as its commands see it: one command is
// one step, saved before the command changes the objects it names. Undo
// restores the newest step and answers the objects it restored (those it
// recreated included); Redo goes the other way. SurfaceUndo keeps the
// steps in the component library's snapshot undo.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Component.h"

namespace clavo::designlib {
class TUndo;
struct TUndoStep;
}

namespace clavo::designer {

class UndoPort {
 public:
  virtual ~UndoPort() = default;
  // `name` is the command's ("Move"), shown with Undo and Redo; a step
  // joined to an open one keeps that one's name.
  virtual void SaveStep(const std::vector<model::TComponent*>& objects, const std::string& name) = 0;
  // A command's step taken around it: BeginStep saves the objects it is
  // about to change, StepCreated adds one it made, EndStep keeps the step
  // only when the command changed something (a refused value, a cancelled
  // dialog or a command that found nothing to do leaves no step). A step
  // begun inside another joins it; so does SaveStep.
  virtual void BeginStep(const std::vector<model::TComponent*>& objects, const std::string& name) = 0;
  virtual void StepCreated(model::TComponent* object) = 0;
  virtual void EndStep() = 0;
  virtual std::vector<model::TComponent*> Undo() = 0;
  virtual std::vector<model::TComponent*> Redo() = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  virtual std::string UndoName() const = 0;
  virtual std::string RedoName() const = 0;
};

// The window's TUndo ("SurfaceUndo", with redo), whose restored components
// are handed to `setName` so that a recreated one gets a free name.
class SurfaceUndo : public UndoPort {
 public:
  explicit SurfaceUndo(std::function<void(model::TComponent*)> setName);
  ~SurfaceUndo() override;

  void SaveStep(const std::vector<model::TComponent*>& objects, const std::string& name) override;
  void BeginStep(const std::vector<model::TComponent*>& objects, const std::string& name) override;
  void StepCreated(model::TComponent* object) override;
  void EndStep() override;
  std::vector<model::TComponent*> Undo() override;
  std::vector<model::TComponent*> Redo() override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  std::string UndoName() const override;
  std::string RedoName() const override;

 private:
  std::unique_ptr<designlib::TUndo> undo_;
  std::unique_ptr<designlib::TUndoStep> open_;
  int depth_ = 0;
};

}  // namespace clavo::designer
