#include "clavo/designer/UndoPort.h"

#include "clavo/designlib/undo/Undo.h"

namespace clavo::designer {

SurfaceUndo::SurfaceUndo(std::function<void(model::TComponent*)> setName)
    : undo_(std::make_unique<designlib::TUndo>(nullptr)) {
  undo_->SetName("SurfaceUndo");
  undo_->SetAllowRedo(true);
  undo_->OnSetName = designlib::TSetNameEvent(
      this, [setName = std::move(setName)](model::TObject*, model::TComponent* c) { setName(c); });
}

SurfaceUndo::~SurfaceUndo() = default;

void SurfaceUndo::SaveStep(const std::vector<model::TComponent*>& objects) { undo_->SaveStates(objects); }

std::vector<model::TComponent*> SurfaceUndo::Undo() {
  undo_->Undo();
  return undo_->LastRestored();
}

std::vector<model::TComponent*> SurfaceUndo::Redo() {
  undo_->Redo();
  return undo_->LastRestored();
}

bool SurfaceUndo::CanUndo() const { return undo_->CanUndo(); }
bool SurfaceUndo::CanRedo() const { return undo_->CanRedo(); }

}  // namespace clavo::designer
