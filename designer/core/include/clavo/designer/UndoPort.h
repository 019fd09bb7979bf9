#pragma once
// Undo and redo of a design window, as its commands see it: one command is
// one step, saved before the command changes the objects it names. Undo
// restores the newest step and answers the objects it restored (those it
// recreated included); Redo goes the other way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Component.h"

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

// An undo that keeps each step as a snapshot of the whole root (its binary
// component stream) and restores by reloading the root. The names of the
// objects a step saved find them again after a restore.
class RootSnapshotUndo : public UndoPort {
 public:
  struct Root {
    std::function<std::string()> save;
    std::function<void(const std::string&)> load;
    // A component of the root by name (the root itself included).
    std::function<model::TComponent*(const std::string&)> find;
  };
  explicit RootSnapshotUndo(Root root) : root_(std::move(root)) {}

  void SaveStep(const std::vector<model::TComponent*>& objects) override;
  std::vector<model::TComponent*> Undo() override;
  std::vector<model::TComponent*> Redo() override;
  bool CanUndo() const override { return !undo_.empty(); }
  bool CanRedo() const override { return !redo_.empty(); }

 private:
  struct Step {
    std::string image;
    std::vector<std::string> names;
  };
  std::vector<model::TComponent*> restore(std::vector<Step>& from, std::vector<Step>& to);

  Root root_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
};

}  // namespace clavo::designer
