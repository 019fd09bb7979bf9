/*
 * Carries out the design window's editing commands on its selection: keyboard nudges, delete,
 * select all, align, stacking order, colour, image clearing, indicator state, stored defaults,
 * page choice, undo and redo, and a debug dump. Each editing command opens an UndoStep on the
 * objects it is about to change before touching them, so the snapshot holds the state before the
 * change. Most commands skip objects with a selected ancestor or skip the root surface, because
 * moving or deleting a container already carries its contents. ContextMenu reports which of these
 * commands suit the present selection.
 */
#include "clavo/designer/DesignCommands.h"

#include <algorithm>

#include "DesignHelpers.h"
#include "clavo/designer/DesignSurface.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace detail;

// One key step moves zoom_ pixels, so at zoom 2 a left arrow moves an object by -2. Objects inside
// a selected container are skipped, since the container's move already carries them.
void DesignCommands::MoveSelection(int dx, int dy) {
  for (TControl* c : window_.Selection().Objects()) {
    if (window_.Selection().HasSelectedAncestor(c)) continue;
    moveHeld(*c, int64_t(dx) * window_.zoom_, int64_t(dy) * window_.zoom_, edgeLimit(window_.zoom_));
  }
}

void DesignCommands::KeyDown(DesignKey key, TShiftState shift) {
  switch (key) {
    // Escape selects the common parent of the selection, but only when every selected object
    // shares it and it is a surface.
    case dkEscape: {
      const auto sel = window_.Selection().Objects();
      if (sel.empty()) return;
      TWinControl* parent = sel[0]->Parent();
      for (TControl* c : sel)
        if (c->Parent() != parent) return;
      if (auto* s = dynamic_cast<TqnKBSurface*>(parent)) window_.Selection().Select(s);
      return;
    }
    case dkLeft:
    case dkUp:
    case dkRight:
    case dkDown: {
      // The snapshot is taken before the move so one undo restores the old positions.
      UndoStep step(&window_, window_.Selection().Components(), "Move");
      // The key maps to a unit step: dkUp gives (0, -1) and dkRight gives (1, 0).
      MoveSelection(key == dkLeft ? -1 : key == dkRight ? 1 : 0, key == dkUp ? -1 : key == dkDown ? 1 : 0);
      window_.refreshInspector();
      return;
    }
    case dkDelete: DeleteObject("Delete"); return;
    case dkF12:
      // The dump needs Shift and Ctrl held together.
      if ((shift & ssShift) && (shift & ssCtrl)) DebugDump();
      return;
    case dkOther:
      return;
  }
}

// Mouse drags call this once per gesture, before their first change. Without an undo history it
// does nothing.
void DesignCommands::SaveUndoState(const std::string& name) {
  std::vector<TComponent*> objects;
  for (TControl* c : window_.Selection().Objects()) objects.push_back(c);
  if (window_.undo_) window_.undo_->SaveStep(objects, name);
}

// Hidden objects are dropped from the selection first, so they are neither snapshotted nor
// deleted.
void DesignCommands::DeleteObject(const std::string& name) {
  DesignSelection::Batch batch(window_.Selection());
  window_.Selection().DropHidden();
  UndoStep step(&window_, window_.Selection().Components(), name);
  // (Open caption and keystroke editors of deleted objects close with the
  // editors themselves, when they exist.) A selected object inside one
  // deleted before it is gone by its turn. The last selected goes first:
  // objects are mostly selected bottom up, and a parent finds its topmost
  // children at once.
  const std::vector<WeakRef<TControl>> doomed = window_.Selection().TakeAll();
  // The inspector lets go of its objects before they are freed.
  window_.releaseInspected();
  for (auto entry = doomed.rbegin(); entry != doomed.rend(); ++entry) {
    TControl* x = entry->get();
    // The root surface is never deleted.
    if (!x || x == window_.surface_) continue;
    std::vector<TControl*> nested;
    if (auto* w = dynamic_cast<TWinControl*>(x)) collectNested(*w, nested);
    // Everything inside goes with the object, innermost first.
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) delete *it;
    delete x;
  }
  window_.objectsChanged();
  // With a keyboard as root, the emptied selection falls back to the keyboard.
  if (is<TqnKBKeyboard>(window_.surface_)) window_.Selection().Select(window_.surface_);
  window_.Selection().Changed();
}

void DesignCommands::SelectAll() {
  DesignSelection::Batch batch(window_.Selection());
  window_.Selection().Clear();
  std::vector<TControl*> all = window_.AllObjects();
  // With no objects at all, the root is selected, so the selection never ends up empty here.
  if (all.empty()) all.push_back(window_.surface_);
  window_.Selection().Assign(all);
  if (window_.surface_) window_.surface_->Invalidate();
}

void DesignCommands::Align(AlignKind kind) {
  const auto sel = window_.Selection().Objects();
  if (sel.size() < 2) return;
  UndoStep step(&window_, window_.Selection().Components(), "Align");
  // The first selected object is the reference, and every other object is aligned to it. For
  // Right, a reference with left 10 and width 50 and an object of width 20 gives left 40.
  const TControl* r = sel[0];
  const int64_t limit = edgeLimit(window_.zoom_);
  for (size_t i = 1; i < sel.size(); ++i) {
    TControl* o = sel[i];
    int64_t left = o->Left(), top = o->Top();
    switch (kind) {
      case AlignKind::Left: left = r->Left(); break;
      case AlignKind::Right: left = int64_t(r->Left()) + r->Width() - o->Width(); break;
      case AlignKind::Top: top = r->Top(); break;
      case AlignKind::Bottom: top = int64_t(r->Top()) + r->Height() - o->Height(); break;
      // Horizontally centres on the reference's midline by setting top: a reference with top 0 and
      // height 100 and an object of height 20 gives top 40.
      case AlignKind::Horizontally: top = int64_t(r->Top()) + r->Height() / 2 - o->Height() / 2; break;
      case AlignKind::Vertically: left = int64_t(r->Left()) + r->Width() / 2 - o->Width() / 2; break;
    }
    // heldStart keeps both edges within the stored-coordinate limit. The sums are 64-bit so they
    // cannot overflow before they are clamped.
    o->SetBounds(heldStart(left, o->Width(), limit), heldStart(top, o->Height(), limit), o->Width(), o->Height());
  }
}

// The stacking order lives in the parents: their snapshots hold it.
std::vector<TComponent*> DesignCommands::selectedParents() const {
  // Each parent is listed once and the root is left out, so each affected parent is snapshotted
  // only once.
  std::vector<TComponent*> parents;
  for (TControl* c : window_.Selection().Objects())
    if (c != window_.surface_ && c->Parent() && std::find(parents.begin(), parents.end(), c->Parent()) == parents.end())
      parents.push_back(c->Parent());
  return parents;
}

void DesignCommands::BringToFront() {
  // The snapshot is of the parents, because a stacking change alters only the parents' child
  // order.
  UndoStep step(&window_, selectedParents(), "Bring to front");
  for (TControl* c : window_.Selection().Objects())
    if (c != window_.surface_) c->BringToFront();
}

void DesignCommands::SendToBack() {
  UndoStep step(&window_, selectedParents(), "Send to back");
  for (TControl* c : window_.Selection().Objects())
    if (c != window_.surface_) c->SendToBack();
}

void DesignCommands::SetObjectColor() {
  const auto sel = window_.Selection().Objects();
  // The first selected object must be a TqnKBControl, because its colour seeds the chooser.
  if (sel.empty() || !is<TqnKBControl>(sel[0])) return;
  const std::optional<Color> chosen = window_.services_.Ui().ChooseColor(sel[0]->GetColor());
  // A cancelled chooser returns before the UndoStep, so no empty undo step is recorded.
  if (!chosen) return;
  UndoStep step(&window_, window_.Selection().Components(), "Color");
  // Only TqnKBControl objects take the colour; any others stay as they were.
  for (TControl* c : sel)
    if (is<TqnKBControl>(c)) c->SetColor(*chosen);
  window_.refreshInspector();
}

void DesignCommands::ClearObjectImage() {
  UndoStep step(&window_, window_.Selection().Components(), "Clear image");
  for (TControl* c : window_.Selection().Objects()) {
    // Keys lose their background and images their picture; objects of other kinds are left
    // unchanged.
    if (auto* key = dynamic_cast<TqnKBKey*>(c)) key->SetBackground(nullptr);
    if (auto* image = dynamic_cast<TqnKBImage*>(c)) image->SetImage(nullptr);
  }
}

void DesignCommands::ShowIndCaption(bool on) {
  UndoStep step(&window_, window_.Selection().Components(), on ? "Show on caption" : "Show off caption");
  for (TControl* c : window_.Selection().Objects())
    if (auto* ind = dynamic_cast<TqnKBIndicator*>(c)) ind->SetState(on);
}

void DesignCommands::SetKeyboardDefault() {
  const auto sel = window_.Selection().Objects();
  // Works only when exactly one TqnKBControl is selected.
  if (sel.size() == 1 && is<TqnKBControl>(sel[0])) window_.defaults_->StoreDefaults(*sel[0]);
}

void DesignCommands::SetSystemDefault() {
  const auto sel = window_.Selection().Objects();
  if (sel.size() != 1 || !is<TqnKBControl>(sel[0])) return;
  // Stores the defaults system-wide and also in this window's own defaults.
  window_.services_.SystemDefaults().StoreDefaults(*sel[0]);
  window_.defaults_->StoreDefaults(*sel[0]);
}

// A selected page stands for its page control. When strict is false, the first page control found
// is returned. When strict is true, nullptr is returned as soon as two different page controls
// appear: control A with one of its pages gives A, but pages of A and of B give nullptr.
TqnKBPageControl* DesignCommands::selectedPageControl(bool strict) const {
  TqnKBPageControl* found = nullptr;
  for (TControl* c : window_.Selection().Objects()) {
    TqnKBPageControl* pc = dynamic_cast<TqnKBPageControl*>(c);
    if (!pc && is<TqnKBPage>(c)) pc = dynamic_cast<TqnKBPageControl*>(c->Parent());
    if (!pc) continue;
    if (!found) {
      found = pc;
      if (!strict) return found;
    } else if (pc != found) {
      return nullptr;
    }
  }
  return found;
}

void DesignCommands::SelectPageControl() {
  if (TqnKBPageControl* pc = selectedPageControl(false)) window_.Selection().Select(pc);
}

void DesignCommands::SelectPage(const std::string& name) {
  TqnKBPageControl* pc = selectedPageControl(false);
  if (!pc) return;
  for (TqnKBPage* page : pc->Pages())
    if (page->Name() == name) {
      pc->SetActivePage(page);
      window_.Selection().Select(page);
      return;
    }
}

ContextMenuState DesignCommands::ContextMenu() const {
  // Flags by class: show on/off, edit on/off, edit caption, keystrokes,
  // colour, image, select page, new page.
  enum Flag { fShow = 1, fEditOnOff = 2, fEditCaption = 4, fKeystrokes = 8, fColor = 16, fImage = 32,
              fSelectPage = 64, fNewPage = 128 };
  // listed tells the caller whether the class is known; unknown classes neither add flags nor
  // limit them.
  auto flagsOf = [](const TControl* c, bool& listed) -> int {
    listed = true;
    if (is<TqnKBKeyboard>(c)) return fColor;
    if (is<TqnKBKey>(c)) return fEditCaption | fKeystrokes | fColor | fImage;
    if (is<TqnKBLabel>(c)) return fColor;
    if (is<TqnKBImage>(c)) return fColor | fImage;
    if (is<TqnKBIndicator>(c)) return fShow | fEditOnOff | fColor;
    if (is<TqnKBRegion>(c)) return 0;
    if (is<TqnKBPageControl>(c)) return fSelectPage | fNewPage;
    if (is<TqnKBPage>(c)) return fColor | fSelectPage | fNewPage;
    if (is<TqnKBPanel>(c)) return fColor;
    listed = false;
    return 0;
  };
  const auto sel = window_.Selection().Objects();
  // The first pass collects every flag any selected object offers.
  int f = 0;
  for (TControl* c : sel) {
    bool listed;
    f |= flagsOf(c, listed);
  }
  for (TControl* c : sel) {
    bool listed;
    const int own = flagsOf(c, listed);
    // The second pass keeps only flags shared by each listed object, with fKeystrokes always let
    // through. For a key and a label, the first pass gives caption, keystrokes, colour and image;
    // ANDing with the label's colour leaves colour and keystrokes.
    if (listed) f &= own | fKeystrokes;
  }
  const bool one = sel.size() == 1;
  ContextMenuState m;
  m.showOnOffCaption = f & fShow;
  // Editors that work on one object need a selection of one.
  m.editOnOffCaption = (f & fEditOnOff) && one;
  m.editCaption = (f & fEditCaption) && one;
  m.editKeystrokes = (f & fKeystrokes) && one;
  m.setColor = f & fColor;
  m.clearImage = f & fImage;
  m.newPage = f & fNewPage;
  m.selectPage = f & fSelectPage;
  if (sel.size() > 1) {
    // Align is offered only for two or more objects that share a parent.
    m.align = std::all_of(sel.begin(), sel.end(), [&](TControl* c) { return c->Parent() == sel[0]->Parent(); });
  }
  const bool keyboardRoot = is<TqnKBKeyboard>(window_.surface_);
  // The root cannot be stored as the keyboard default, but it can be stored as the system default.
  // Because of the one check, sel[0] is read only when it exists.
  m.setKeyboardDefault = keyboardRoot && one && sel[0] != window_.surface_;
  m.setSystemDefault = keyboardRoot && one;
  if (m.selectPage) {
    // The page list needs a single page control; a mix of page controls disables Select page.
    if (TqnKBPageControl* pc = selectedPageControl(true)) {
      for (TqnKBPage* page : pc->Pages()) m.pages.push_back(page->Name());
      m.shownPage = pc->GetActivePageName();
    } else {
      m.selectPage = false;
    }
  }
  return m;
}

void DesignCommands::UndoCommand() { restoreStep(true); }
void DesignCommands::RedoCommand() { restoreStep(false); }

void DesignCommands::restoreStep(bool undo) {
  if (!window_.undo_) return;
  // The selection is emptied and the inspector released before the history swaps objects in and
  // out.
  DesignSelection::Batch batch(window_.Selection());
  window_.Selection().Clear();
  window_.releaseInspected();
  // Each restored object's name is checked against the others.
  DesignSurface::NamingBatch naming(window_, true);
  const std::vector<TComponent*> restored = undo ? window_.undo_->Undo() : window_.undo_->Redo();
  // After a restore, every object is hooked up to the window again before the object lists are
  // rebuilt.
  window_.rehookAll();
  window_.objectsChanged();
  bool any = false;
  for (TComponent* c : restored)
    if (auto* control = dynamic_cast<TControl*>(c)) {
      window_.Selection().Add(control);
      any = true;
    }
  // If no restored component is a control, the root is selected.
  if (!any) window_.Selection().Select(window_.surface_);
}

namespace {
// Names and class names are ASCII identifiers: the same bytes in the code
// page.
AnsiString dumpLine(const TComponent& c, int depth) {
  // Each depth level indents by two spaces.
  return AnsiString(std::string(size_t(depth) * 2, ' ') + c.Name() + " (" + c.ClassName() + ")");
}
// Follows ownership (components), which can differ from the parent tree that dumpChildren follows.
void dumpOwned(const TComponent& owner, int depth, std::vector<AnsiString>& log) {
  for (TComponent* c : owner.components()) {
    log.push_back(dumpLine(*c, depth));
    dumpOwned(*c, depth + 1, log);
  }
}
void dumpChildren(const TWinControl& parent, int depth, std::vector<AnsiString>& log) {
  for (TControl* c : parent.controls()) {
    log.push_back(dumpLine(*c, depth));
    if (auto* w = dynamic_cast<TWinControl*>(c)) dumpChildren(*w, depth + 1, log);
  }
}
}  // namespace

void DesignCommands::DebugDump() {
  if (!window_.surface_) return;
  std::vector<AnsiString>& log = window_.services_.DebugLines();
  // Both trees are appended to the services' debug lines, separated by a blank line.
  log.emplace_back("Owned components:");
  dumpOwned(*window_.surface_, 1, log);
  log.emplace_back();
  log.emplace_back("Child controls:");
  dumpChildren(*window_.surface_, 1, log);
}

}  // namespace clavo::designer
