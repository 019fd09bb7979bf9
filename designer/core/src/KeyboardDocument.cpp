/*
 * Implements a design window holding one keyboard. It builds the keyboard and its event-binding
 * list, and keeps the caption in step with the file name and zoom. It tells whether the document
 * is modified by comparing a fresh binary snapshot of the keyboard with the one recorded at the
 * last save. It shares component-name numbering and name-clash checks with every other design
 * window whose root keyboard is the same one. Inspector hand-over goes both ways: ShowInInspector
 * gives the inspector this keyboard, and LeaveInspector takes it back only while the inspector
 * still shows it.
 */
#include "clavo/designer/KeyboardDocument.h"

#include "clavo/designer/inspector/ObjectInspector.h"

#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer {

using namespace clavo::model;

KeyboardDocument::KeyboardDocument(DesignerServices& services, int width, int height)
    : DesignSurface(services), eventFaker_(std::make_unique<scripting::TEventFakerList>(nullptr)) {
  eventFaker_->SetName("EventFaker");
  keyboard_ = std::make_unique<TqnKBKeyboard>(nullptr);
  // Everything the window holds is in design state from the start: objects
  // made or read later take it from their owner.
  keyboard_->SetDesigning(true);
  // The observer captures services by reference, so the services object must outlive the keyboard.
  keyboard_->SetScriptLanguageObserver(
      [&services](const TqnKBKeyboard& keyboard) { services.ScriptLanguageChanged(keyboard); });
  keyboard_->SetName("Keyboard");
  keyboard_->SetHost(this);
  keyboard_->SetServices(services.ProgramServices());
  setSurface(keyboard_.get());
  // The requested width and height are set after the system defaults, so they are the last word on
  // the bounds.
  services.SystemDefaults().ApplyDefaults(*keyboard_);
  keyboard_->SetBounds(0, 0, width, height);
  SetShowRegions(true);
  UpdateToolCursor();
  // Selecting the keyboard comes last, once it is fully set up.
  Selection().Select(keyboard_.get());
}

// Order matters: the inspector and selection let go of the keyboard's objects before the surface
// is released and the keyboard is destroyed.
KeyboardDocument::~KeyboardDocument() {
  LeaveInspector();
  Selection().Clear();
  releaseSurface();
  keyboard_.reset();
}

void KeyboardDocument::setCaption(std::string caption) {
  caption_ = std::move(caption);
  if (onCaptionChanged) onCaptionChanged();
}

// An unchanged name leaves the caption alone. An empty name shows the untitled name instead.
void KeyboardDocument::SetFileName(const std::string& name) {
  if (name == fileName_) return;
  fileName_ = name;
  setCaption(name.empty() ? untitledName_ : name);
}

void KeyboardDocument::SetUntitledName(const std::string& name) {
  untitledName_ = name;
  if (!fileName_.empty()) return;
  // The caption carries the zoom as a percent by appending "00": zoom 2 gives "name (200%)". The
  // untitled name only shows while there is no file name.
  setCaption(Zoom() == 1 ? name : name + " (" + std::to_string(Zoom()) + "00%)");
}

void KeyboardDocument::SetShowRegions(bool show) {
  // The early return keeps a repeated call from walking every object. Only region controls are
  // shown or hidden.
  if (show == showRegions_) return;
  showRegions_ = show;
  for (TControl* c : AllObjects())
    if (dynamic_cast<TqnKBRegion*>(c)) c->SetVisible(show);
}

void KeyboardDocument::HookAll() { rehookAll(); }

void KeyboardDocument::ShowInInspector() {
  DesignSurface::ShowInInspector();
  Services().PropEditor().SetKeyboard(keyboard_.get());
}

void KeyboardDocument::LeaveInspector() {
  ObjectInspector* inspector = Services().PropEditorIfCreated();
  // Clears the inspector's keyboard only when it is this one, so a keyboard that another window
  // put there is left alone.
  if (inspector && inspector->Keyboard() == keyboard_.get()) inspector->SetKeyboard(nullptr);
  DesignSurface::LeaveInspector();
}

void KeyboardDocument::objectsChanged() {
  // Re-sending the keyboard makes the inspector pick up objects added or removed since.
  if (ShownInInspector()) Services().PropEditorIfCreated()->SetKeyboard(keyboard_.get());
}

void KeyboardDocument::rehooked(TControl* object) {
  // Loaded regions follow the window's flag.
  if (dynamic_cast<TqnKBRegion*>(object)) object->SetVisible(showRegions_);
}

void KeyboardDocument::NewPage() {
  const auto sel = Selection().Objects();
  // Acts only when exactly one object is selected and it is a page control or a page inside one.
  // In any other case nothing happens and no undo step is made.
  if (sel.size() != 1) return;
  auto* pc = dynamic_cast<TqnKBPageControl*>(sel[0]);
  if (!pc && dynamic_cast<TqnKBPage*>(sel[0])) pc = dynamic_cast<TqnKBPageControl*>(sel[0]->Parent());
  if (!pc) return;
  UndoStep step(this, {}, "New page");
  auto* page = new TqnKBPage(keyboard_.get());
  // Registering the new page with the step lets undo remove it again.
  step.Created(page);
  page->SetName(MakeObjectName(TqnKBPage::staticClassInfo(), page));
  Defaults().ApplyDefaults(*page);
  pc->AddPage(page);
  page->SetScale(Zoom());
  // The new page takes its grid from the page control and its cursor from the keyboard, so it
  // matches its siblings.
  page->SetGridWidth(pc->GridWidth());
  page->SetGridHeight(pc->GridHeight());
  page->SetCursor(keyboard_->Cursor());
  page->LayOutGrabHandles();
  objectsChanged();
  // The page control's rows show its new (default) page at once.
  refreshInspector();
}

namespace {
// The other design windows that edit parts of the keyboard.
std::vector<DesignSurface*> windowsOf(const std::vector<DesignSurface*>& windows, const DesignSurface* self,
                                      const TqnKBSurface* root) {
  std::vector<DesignSurface*> out;
  for (DesignSurface* w : windows)
    if (w != self && w->GetRootKeyboard() == root) out.push_back(w);
  return out;
}
}  // namespace

int KeyboardDocument::NextNameNumber(const ClassInfo& cls, int start, const TComponent* exclude) const {
  // Each pass asks this window, then each other window, for the next free number. As soon as one
  // raises it, the pass starts over from this window, until no window changes it. Example: this
  // window offers 3 but another already holds Key3 and offers 4; the next pass confirms 4 here and
  // everywhere, so 4 is returned.
  const std::vector<DesignSurface*> others = windowsOf(designWindows(), this, keyboard_.get());
  int n = start;
  for (;;) {
    n = DesignSurface::NextNameNumber(cls, n, exclude);
    bool changed = false;
    for (DesignSurface* w : others) {
      const int m = w->NextNameNumber(cls, n, exclude);
      if (m != n) {
        n = m;
        changed = true;
        break;
      }
    }
    if (!changed) return n;
  }
}

bool KeyboardDocument::NameClashes(const TComponent* component) const {
  // A name clashes if this window or any other window of the same keyboard reports it.
  if (DesignSurface::NameClashes(component)) return true;
  for (DesignSurface* w : windowsOf(designWindows(), this, keyboard_.get()))
    if (w->NameClashes(component)) return true;
  return false;
}

void KeyboardDocument::RecordSavedImage() { savedImage_ = keyboard_->SaveToBinaryString(); }

// Every call serialises the whole keyboard and compares it with the snapshot from
// RecordSavedImage.
bool KeyboardDocument::Modified() const { return keyboard_->SaveToBinaryString() != savedImage_; }

CloseAnswer KeyboardDocument::AskClose() {
  if (!Modified()) return CloseAnswer::Close;
  const std::string text = "Save changes before closing?\r\n" + (fileName_.empty() ? untitledName_ : fileName_);
  // Yes means save then close and No means close unsaved. Any other answer, such as Cancel, keeps
  // the window open.
  switch (Services().Ui().MessageBox(text, BoxKind::Confirm, BoxButtons::YesNoCancel)) {
    case BoxAnswer::Yes:
      return CloseAnswer::SaveThenClose;
    case BoxAnswer::No:
      return CloseAnswer::Close;
    default:
      return CloseAnswer::Cancel;
  }
}

void KeyboardDocument::SetZoom(int zoom) {
  const int old = Zoom();
  // Zooms outside kMinScale..kMaxScale, or equal to the current one, are ignored. Example: zoom 3
  // gives the caption "name (300%)".
  if (zoom < kMinScale || zoom > kMaxScale || zoom == old) return;
  DesignSurface::SetZoom(zoom);
  if (onZoomChanged) onZoomChanged(old, zoom);
  setCaption((fileName_.empty() ? untitledName_ : fileName_) + " (" + std::to_string(zoom) + "00%)");
}

void KeyboardDocument::Repaint() {
  // The null check covers calls made after the destructor has dropped the keyboard.
  if (keyboard_) keyboard_->Invalidate();
}

EventBindingHost* KeyboardDocument::EventBindings() { return eventFaker_.get(); }

}  // namespace clavo::designer
