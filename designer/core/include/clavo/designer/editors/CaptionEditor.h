#pragma once
// The logic of the caption editor: a design surface whose root is a caption
// surface shown at the edited key's or indicator's size, colour and bevel.
// The captions of one list (a key's Caption, an indicator's OnCaption or
// OffCaption) are edited as copies; Apply replaces the list with copies of
// the static controls on the root. Names are numbered across the whole
// keyboard through the edited object.
#include <memory>
#include <string>

#include "clavo/designer/DesignSurface.h"
#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBIndicator;
}

namespace clavo::designer {

class CaptionEditor : public DesignSurface {
 public:
  // The root takes the caption grid settings and zoom of the options.
  CaptionEditor(DesignerServices& services, bool showGrid, bool snapToGrid, int zoom);
  ~CaptionEditor() override;

  // Bind the list first, then its owner; the copies are made once both are
  // known and the list belongs to the object.
  void SetCaptionList(model::TqnKBCaptionList* list);
  void SetEditedObject(model::TqnKBControl* object);
  model::TqnKBCaptionList* CaptionList() const { return list_.get(); }
  model::TqnKBControl* EditedObject() const { return edited_.get(); }
  model::TqnKBCaption* Root() const { return root_.get(); }

  void LoadCaptionObjects();
  // Replaces the edited list with copies of the root's static controls.
  void Apply();

  // The window caption: "<name> Caption editor (200%)" and the on/off forms,
  // in the code page like the name it shows.
  AnsiString Caption() const;
  // Where the root sits in a client area of the given size: centred, at the
  // edited object's size under the editor's zoom.
  Rect RootPlacement(int clientWidth, int clientHeight) const;

  void CreateObject(model::TqnKBSurface* parent, Rect rect, const model::ClassInfo& cls) override;
  void SetZoom(int zoom) override;
  model::TqnKBSurface* GetRootKeyboard() const override;
  // A number free here and in the whole keyboard of the edited object.
  int NextNameNumber(const model::ClassInfo& cls, int start, const model::TComponent* exclude) const override;
  model::TControl* CaptionEditedObject() const override { return edited_.get(); }

  // Called after the zoom or the edited object changed (the window re-centres).
  std::function<void()> onLayoutChanged;

 protected:
  // The inspector's object list follows the copies.
  void objectsChanged() override;

 private:
  void removeCopies();

  std::unique_ptr<model::TqnKBCaption> root_;
  WeakRef<model::TqnKBCaptionList> list_;
  WeakRef<model::TqnKBControl> edited_;
  // Set while the keyboard window numbers: it asks this editor in turn.
  mutable bool numbering_ = false;
};

// Copies the names of an indicator's nested captions (recursively) and its
// state binding from source to a copy made by assignment, which copies
// neither.
void CopyIndicatorNames(const model::TqnKBIndicator& source, model::TqnKBIndicator& copy);

// Whether the list is one of the object's own caption lists.
bool IsCaptionListOf(const model::TqnKBControl& object, const model::TqnKBCaptionList& list);

}  // namespace clavo::designer
