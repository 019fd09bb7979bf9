/*
 * Implements a design surface that edits one caption list of a key or indicator.
 * LoadCaptionObjects clones the list's static controls under a private TqnKBCaption root at the
 * editor's zoom. Apply deletes the originals and clones the root's static children back at the
 * object's scale, under an undo step in the object's own window. Both the list and the edited
 * object must be set, and loading happens only when the list belongs to that object. Root-keyboard
 * lookup and name numbering reach through nested caption editors to the owning keyboard window.
 */
#include "clavo/designer/editors/CaptionEditor.h"

#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/KeyboardEditors.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/platform/FlagScope.h"

namespace clavo::designer {

using namespace clavo::model;

bool IsCaptionListOf(const TqnKBControl& object, const TqnKBCaptionList& list) {
  // A key has a single caption list, while an indicator has one for on and one for off.
  if (auto* key = dynamic_cast<const TqnKBKey*>(&object)) return key->Caption() == &list;
  if (auto* ind = dynamic_cast<const TqnKBIndicator*>(&object))
    return ind->OnCaption() == &list || ind->OffCaption() == &list;
  return false;
}

namespace {
void copyListNames(const TqnKBCaptionList& from, const TqnKBCaptionList& to) {
  // Pairs items by index up to the shorter list and goes into nested indicators through
  // CopyIndicatorNames.
  for (int i = 0; i < from.Count() && i < to.Count(); ++i) {
    TqnKBStaticControl* s = from.Items(i);
    TqnKBStaticControl* t = to.Items(i);
    t->SetName(s->Name());
    auto* si = dynamic_cast<TqnKBIndicator*>(s);
    auto* ti = dynamic_cast<TqnKBIndicator*>(t);
    if (si && ti) CopyIndicatorNames(*si, *ti);
  }
}
}  // namespace

void CopyIndicatorNames(const TqnKBIndicator& source, TqnKBIndicator& copy) {
  // Copies the names of both nested caption lists and then the monitor setting.
  copyListNames(*source.OffCaption(), *copy.OffCaption());
  copyListNames(*source.OnCaption(), *copy.OnCaption());
  copy.SetMonitorIndicator(source.GetMonitorIndicator());
}

CaptionEditor::CaptionEditor(DesignerServices& services, bool showGrid, bool snapToGrid, int zoom)
    : DesignSurface(services), root_(std::make_unique<TqnKBCaption>(nullptr)) {
  // The copies made under the root take its design state.
  root_->SetDesigning(true);
  root_->SetName("Caption");
  setSurface(root_.get());
  root_->SetShowGrid(showGrid);
  root_->SetSnapToGrid(snapToGrid);
  SetZoom(zoom);
}

CaptionEditor::~CaptionEditor() {
  LeaveInspector();
  releaseSurface();
  root_.reset();
}

void CaptionEditor::removeCopies() {
  Selection().Clear();
  // The copies are removed through the normal delete command, after selecting every control under
  // the root.
  for (TControl* c : root_->controls()) Selection().Add(c);
  if (Selection().Count() > 0) Commands().DeleteObject();
}

void CaptionEditor::SetCaptionList(TqnKBCaptionList* list) {
  // Setting the same list again is a no-op. Otherwise the old copies go before the new list is
  // loaded.
  if (list == list_.get()) return;
  removeCopies();
  list_ = list;
  LoadCaptionObjects();
}

void CaptionEditor::SetEditedObject(TqnKBControl* object) {
  if (object == edited_.get()) return;
  edited_ = object;
  if (object) {
    root_->SetColor(object->GetColor());
    TqnKBBevel* bevel = nullptr;
    if (auto* key = dynamic_cast<TqnKBKey*>(object)) {
      // A key's bevel follows its current state: pressed or released. An indicator's bevel follows
      // the list being edited. Any other object gets no border or bevels.
      bevel = key->KeyState() == ksPressed ? key->PressedBevel() : key->ReleasedBevel();
    } else if (auto* ind = dynamic_cast<TqnKBIndicator*>(object)) {
      if (list_.get() == ind->OffCaption()) bevel = ind->OffBevel();
      else if (list_.get() == ind->OnCaption()) bevel = ind->OnBevel();
    }
    if (bevel) {
      root_->Bevel()->Assign(*bevel);
    } else {
      root_->Bevel()->SetBorder(bvNone);
      root_->Bevel()->SetInner(bvNone);
      root_->Bevel()->SetOuter(bvNone);
    }
    // The copied bevel is scaled to the editor's zoom so it matches the cloned captions.
    root_->Bevel()->SetScale(Zoom());
    if (onLayoutChanged) onLayoutChanged();
  }
  LoadCaptionObjects();
}

void CaptionEditor::LoadCaptionObjects() {
  TqnKBCaptionList* list = list_.get();
  TqnKBControl* object = edited_.get();
  if (!list || !object || !IsCaptionListOf(*object, *list)) return;
  for (TqnKBStaticControl* original : list->items()) {
    // Each copy is made from the original's own class, owned by the root. A result that is not a
    // static control is skipped.
    auto* copy = dynamic_cast<TqnKBStaticControl*>(original->classInfo().create(root_.get()));
    if (!copy) continue;
    copy->SetParent(root_.get());
    copy->Assign(*original);
    // The copy has the original's class, so the cast to indicator holds for the original too.
    if (auto* ind = dynamic_cast<TqnKBIndicator*>(copy))
      CopyIndicatorNames(static_cast<const TqnKBIndicator&>(*original), *ind);
    copy->SetName(original->Name());
    copy->SetScale(Zoom());
    copy->SetVisible(true);
  }
  objectsChanged();
}

void CaptionEditor::objectsChanged() {
  if (ShownInInspector()) Services().PropEditorIfCreated()->RebuildObjectList();
}

void CaptionEditor::Apply() {
  TqnKBCaptionList* list = list_.get();
  TqnKBControl* object = edited_.get();
  if (!list || !object) return;
  // The captions are the edited object's: its window keeps the step.
  UndoStep step(WindowOf(*object), {object}, "Caption");
  const std::vector<TqnKBStaticControl*> old = list->items();
  // The originals are deleted last to first, then the list is emptied.
  for (auto it = old.rbegin(); it != old.rend(); ++it) delete *it;
  list->Clear();
  for (TControl* child : root_->controls()) {
    // Controls of other classes (pasted or placed from the keypool) are no
    // captions and stay behind.
    auto* x = dynamic_cast<TqnKBStaticControl*>(child);
    if (!x) continue;
    auto* copy = dynamic_cast<TqnKBStaticControl*>(x->classInfo().create(object));
    if (!copy) continue;
    // The copy is set to scale 1 before taking the edited values, and only then to the edited
    // object's scale.
    copy->SetScale(1);
    copy->Assign(*x);
    if (auto* ind = dynamic_cast<TqnKBIndicator*>(copy)) CopyIndicatorNames(static_cast<TqnKBIndicator&>(*x), *ind);
    copy->SetScale(object->Scale());
    copy->SetName(x->Name());
    list->Add(copy);
  }
  object->Invalidate();
}

// Example: an indicator "Ind1" edited on its off list at zoom 2 gives "Ind1 Off caption editor
// (200%)".
AnsiString CaptionEditor::Caption() const {
  TqnKBControl* object = edited_.get();
  if (!object) return "Caption editor"_ansi;
  const char* suffix = " Caption editor (";
  if (auto* ind = dynamic_cast<TqnKBIndicator*>(object)) {
    if (list_.get() == ind->OffCaption()) suffix = " Off caption editor (";
    else if (list_.get() == ind->OnCaption()) suffix = " On caption editor (";
  }
  return AnsiString(object->Name() + suffix + std::to_string(Zoom()) + "00%)");
}

Rect CaptionEditor::RootPlacement(int clientWidth, int clientHeight) const {
  TqnKBControl* object = edited_.get();
  if (!object) return {0, 0, root_->Width(), root_->Height()};
  // Unzoomed size of the object at the editor's zoom; scales are 1..8.
  const int objectScale = object->Scale() > 0 ? object->Scale() : 1;
  const int w = object->Width() / objectScale * root_->Scale();
  const int h = object->Height() / objectScale * root_->Scale();
  const int left = (clientWidth - w) / 2, top = (clientHeight - h) / 2;
  return {left, top, left + w, top + h};
}

void CaptionEditor::CreateObject(TqnKBSurface* parent, Rect rect, const ClassInfo& cls) {
  // Only captions are drawn here: labels, images and indicators.
  if (!cls.inheritsFrom("TqnKBStaticControl")) return;
  // They start as the keyboard's own defaults make them (its caption font),
  // and a label lets the key show through, as the shipped captions do.
  TqnKBDefaults& own = Defaults();
  // The editor's own defaults are refreshed from the keyboard window's defaults on each creation,
  // when that window can be found.
  if (KeyboardDocument* keyboard = KeyboardWindowOf(dynamic_cast<TqnKBKeyboard*>(GetRootKeyboard()))) {
    TqnKBDefaults& theirs = keyboard->Defaults();
    own.DefaultLabel()->Assign(*theirs.DefaultLabel());
    own.DefaultImage()->Assign(*theirs.DefaultImage());
    own.DefaultIndicator()->Assign(*theirs.DefaultIndicator());
  }
  own.DefaultLabel()->SetTransparent(true);
  DesignSurface::CreateObject(parent, rect, cls);
}

void CaptionEditor::SetZoom(int zoom) {
  DesignSurface::SetZoom(zoom);
  if (onLayoutChanged) onLayoutChanged();
}

TqnKBSurface* CaptionEditor::GetRootKeyboard() const {
  TqnKBControl* object = edited_.get();
  if (!object) return nullptr;
  // Walks up the parents. Inside another caption editor's root, the walk jumps to that editor's
  // edited object, so nested editors still reach the keyboard. Without an edited object, or
  // without a keyboard found, the result is null.
  for (TControl* c = object->Parent(); c;) {
    if (auto* keyboard = dynamic_cast<TqnKBKeyboard*>(c)) return keyboard;
    if (auto* caption = dynamic_cast<TqnKBCaption*>(c)) {
      auto* editor = dynamic_cast<CaptionEditor*>(caption->WindowHost());
      if (editor && editor->EditedObject()) {
        c = editor->EditedObject()->Parent();
        continue;
      }
    }
    c = c->Parent();
  }
  return nullptr;
}

int CaptionEditor::NextNameNumber(const ClassInfo& cls, int start, const TComponent* exclude) const {
  TqnKBSurface* keyboard = GetRootKeyboard();
  auto* window = keyboard ? dynamic_cast<DesignSurface*>(keyboard->WindowHost()) : nullptr;
  int n = DesignSurface::NextNameNumber(cls, start, exclude);
  // numbering_ stops the loop from starting again when the keyboard window's numbering calls back
  // into this editor.
  if (numbering_ || !window || window == this) return n;
  const FlagScope numbering(numbering_);
  // Until the keyboard (with its other editors) and this editor agree.
  for (;;) {
    const int m = window->NextNameNumber(cls, n, exclude);
    if (m == n) return n;
    n = DesignSurface::NextNameNumber(cls, m, exclude);
    if (n == m) return n;
  }
}

}  // namespace clavo::designer
