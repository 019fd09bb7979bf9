#include "clavo/designer/UndoPort.h"

namespace clavo::designer {

void RootSnapshotUndo::SaveStep(const std::vector<model::TComponent*>& objects) {
  Step step{root_.save(), {}};
  for (model::TComponent* c : objects)
    if (c) step.names.push_back(c->Name());
  undo_.push_back(std::move(step));
  redo_.clear();
}

std::vector<model::TComponent*> RootSnapshotUndo::restore(std::vector<Step>& from, std::vector<Step>& to) {
  if (from.empty()) return {};
  Step step = std::move(from.back());
  from.pop_back();
  // The counter-step: the state being left, naming the same objects.
  Step counter{root_.save(), step.names};
  // A snapshot that fails to load leaves the root as it was (the load is
  // all or nothing) and the step is dropped.
  root_.load(step.image);
  to.push_back(std::move(counter));
  std::vector<model::TComponent*> restored;
  for (const std::string& name : step.names)
    if (model::TComponent* c = root_.find(name)) restored.push_back(c);
  return restored;
}

std::vector<model::TComponent*> RootSnapshotUndo::Undo() { return restore(undo_, redo_); }
std::vector<model::TComponent*> RootSnapshotUndo::Redo() { return restore(redo_, undo_); }

}  // namespace clavo::designer
