/*
 * SurfaceUndo wraps a TUndo with redo enabled. SaveStep records a one-off step, or adds to the
 * step already open. BeginStep and EndStep may nest; only the outermost pair opens the step and
 * then pushes it. StepCreated marks an object as absent before the step, so undoing the step
 * removes it.
 */
#include "clavo/designer/UndoPort.h"

#include "clavo/designlib/undo/Undo.h"

namespace clavo::designer {

SurfaceUndo::SurfaceUndo(std::function<void(model::TComponent*)> setName)
    : undo_(std::make_unique<designlib::TUndo>(nullptr)) {
  undo_->SetName("SurfaceUndo");
  undo_->SetAllowRedo(true);
  // The name callback is handed only the component, and the sender is dropped.
  undo_->OnSetName = designlib::TSetNameEvent(
      this, [setName = std::move(setName)](model::TObject*, model::TComponent* c) { setName(c); });
}

SurfaceUndo::~SurfaceUndo() = default;

void SurfaceUndo::SaveStep(const std::vector<model::TComponent*>& objects, const std::string& name) {
  if (open_) {
    undo_->ExtendStep(*open_, objects);
    return;
  }
  auto step = std::make_unique<designlib::TUndoStep>();
  step->name = name;
  undo_->ExtendStep(*step, objects);
  // A step that recorded no states is discarded and never reaches the undo list.
  if (!step->states.empty()) undo_->PushStep(std::move(step));
}

void SurfaceUndo::BeginStep(const std::vector<model::TComponent*>& objects, const std::string& name) {
  // depth_ counts the nesting. Only the first BeginStep creates and names the step, so the names
  // of inner calls are dropped.
  if (depth_++ == 0) {
    open_ = std::make_unique<designlib::TUndoStep>();
    open_->name = name;
  }
  undo_->ExtendStep(*open_, objects);
}

void SurfaceUndo::StepCreated(model::TComponent* object) {
  if (open_) undo_->AddAbsent(*open_, object);
}

void SurfaceUndo::EndStep() {
  // An EndStep without a matching BeginStep is ignored. The step is pushed only if it recorded
  // states and StepChanged reports a change.
  if (depth_ == 0 || --depth_ > 0) return;
  std::unique_ptr<designlib::TUndoStep> step = std::move(open_);
  if (!step->states.empty() && undo_->StepChanged(*step)) undo_->PushStep(std::move(step));
}

std::vector<model::TComponent*> SurfaceUndo::Undo() {
  undo_->Undo();
  // Returns the objects the last undo restored, so the caller can reselect or refresh them.
  return undo_->LastRestored();
}

std::vector<model::TComponent*> SurfaceUndo::Redo() {
  undo_->Redo();
  return undo_->LastRestored();
}

bool SurfaceUndo::CanUndo() const { return undo_->CanUndo(); }
bool SurfaceUndo::CanRedo() const { return undo_->CanRedo(); }
std::string SurfaceUndo::UndoName() const { return undo_->UndoName(); }
std::string SurfaceUndo::RedoName() const { return undo_->RedoName(); }

}  // namespace clavo::designer
