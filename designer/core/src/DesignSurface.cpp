#include "clavo/designer/DesignSurface.h"

#include "clavo/designer/NameIndex.h"
#include "clavo/designer/inspector/ObjectInspector.h"

#include <set>
#include <string_view>

#include "DesignHelpers.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Region.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace detail;

namespace {

void collectOwned(const TComponent& owner, std::vector<TComponent*>& out) {
  for (TComponent* c : owner.components()) {
    out.push_back(c);
    collectOwned(*c, out);
  }
}

// The component belongs to the root's tree of owners.
bool ownedBy(const TComponent* root, const TComponent* component) {
  for (const TComponent* c = component; c; c = c->Owner())
    if (c == root) return true;
  return false;
}

// A band's top-left corner moved back onto the parent's grid when it snaps;
// a grid step of 0 or less snaps nothing.
Rect snappedBand(const TqnKBSurface& parent, Rect rect, int zoom) {
  if (!parent.GetSnapToGrid()) return rect;
  const int64_t cw = int64_t(parent.GridWidth()) * zoom, ch = int64_t(parent.GridHeight()) * zoom;
  if (cw <= 0 || ch <= 0) return rect;
  return rect.offsetBy(-int(rect.Left % cw), -int(rect.Top % ch));
}

// A new object drawn as a band too small to see (a click) takes its own
// size at the band's corner.
void placeObject(TControl* object, Rect rect) {
  if (std::abs(rect.width()) < 5 || std::abs(rect.height()) < 5) {
    rect.Right = rect.Left + object->Width();
    rect.Bottom = rect.Top + object->Height();
  }
  object->SetBoundsRect(rect);
}

// A class's name without its prefix ("TqnKBKey" gives "Key"): new objects
// are named after it.
std::string_view baseName(const ClassInfo& cls) {
  const std::string_view name = cls.name;
  return name.size() > 5 ? name.substr(5) : name;
}

}  // namespace

DesignSurface::DesignSurface(DesignerServices& services)
    : services_(services),
      defaults_(std::make_unique<TqnKBDefaults>(nullptr)),
      selection_(std::make_unique<DesignSelection>()) {
  defaults_->SetName("KeyboardDefaults");
  selection_->onChanged = [this] {
    if (onSelectionChanged) onSelectionChanged();
    if (ShownInInspector()) {
      const auto sel = selection_->Objects();
      services_.PropEditorIfCreated()->SelectObjects(std::vector<TObject*>(sel.begin(), sel.end()), false);
    }
  };
  // A restored component whose name is taken (or empty) gets a free one.
  undo_ = std::make_unique<SurfaceUndo>([this](TComponent* c) {
    if (c && names_ && ownedBy(surface_, c)) countRestored(*c);
    renameIfTaken(c);
  });
}

DesignSurface::~DesignSurface() {
  if (surface_) surface_->SetWindowHost(nullptr);
}

void DesignSurface::setSurface(TqnKBSurface* surface) {
  surface_ = surface;
  surface_->SetWindowHost(this);
}

void DesignSurface::releaseSurface() {
  if (surface_) surface_->SetWindowHost(nullptr);
  surface_ = nullptr;
}

void DesignSurface::invalidate(const Rect& rootRect) {
  if (onInvalidate) onInvalidate(rootRect);
}

// ---- the inspector ----

bool DesignSurface::ShownInInspector() const {
  ObjectInspector* inspector = services_.PropEditorIfCreated();
  return inspector && surface_ && inspector->Properties().Root() == surface_;
}

void DesignSurface::ShowInInspector() {
  ObjectInspector& inspector = services_.PropEditor();
  inspector.SetRoot(surface_);
  const auto sel = selection_->Objects();
  inspector.SelectObjects(std::vector<TObject*>(sel.begin(), sel.end()), false);
  // A change through a row is named after the row ("Undo pLeft").
  auto rowName = [](TObject* grid) {
    auto* g = dynamic_cast<designlib::TqnPropertyEditor*>(grid);
    return g && g->Row() >= 0 && g->Row() < g->RowCount() ? g->Key(g->Row()) : std::string();
  };
  inspector.SetOnPropChanging(
      TNotifyEvent(this, [this, rowName](TObject* grid) { commands_.SaveUndoState(rowName(grid)); }));
  // A change that was refused, cancelled or wrote the same value leaves no
  // step. The end may come after the window went (a dialog of the row
  // closed it).
  inspector.SetOnChange(
      TNotifyEvent(this, [this, rowName](TObject* grid) { undo_->BeginStep(selection_->Components(), rowName(grid)); }),
      TNotifyEvent(this, [self = WeakRef<DesignSurface>(this)](TObject*) {
        if (DesignSurface* s = self.get()) s->undo_->EndStep();
      }));
  inspector.SetOnModified({});
}

void DesignSurface::LeaveInspector() {
  if (!ShownInInspector()) return;
  ObjectInspector& inspector = *services_.PropEditorIfCreated();
  inspector.SetRoot(nullptr);
  inspector.SelectObject(nullptr);
  inspector.SetOnPropChanging({});
  inspector.SetOnChange({}, {});
  inspector.SetOnModified({});
}

void DesignSurface::SurfaceResized(TComponent* surface) {
  if (ShownInInspector()) services_.PropEditorIfCreated()->RefreshObject(surface);
}

void DesignSurface::refreshInspector() {
  if (ShownInInspector()) services_.PropEditorIfCreated()->RefreshValues();
}

void DesignSurface::releaseInspected() {
  if (ShownInInspector()) services_.PropEditorIfCreated()->SelectObjects({}, false);
}

DesignSurface* DesignSurface::WindowOf(const TControl& control) {
  return dynamic_cast<DesignSurface*>(DesignHostOf(control));
}

// ---- undo steps ----

UndoStep::UndoStep(DesignSurface* window, const std::vector<TComponent*>& objects, const std::string& name)
    : window_(window) {
  if (window) window->Undo().BeginStep(objects, name);
}

UndoStep::~UndoStep() {
  if (DesignSurface* window = window_.get()) window->Undo().EndStep();
}

void UndoStep::Created(TComponent* object) {
  if (DesignSurface* window = window_.get()) window->Undo().StepCreated(object);
}

// ---- placing and naming ----

void DesignSurface::HookObject(TControl* object, TqnKBSurface* parent) {
  if (auto* s = dynamic_cast<TqnKBSurface*>(object)) {
    s->SetScale(zoom_);
    if (parent) {
      s->SetGridWidth(parent->GridWidth());
      s->SetGridHeight(parent->GridHeight());
    }
    s->SetCursor(surface_ ? surface_->Cursor() : 0);
    s->LayOutGrabHandles();
  } else if (auto* c = dynamic_cast<TqnKBControl*>(object)) {
    c->SetScale(zoom_);
  }
}

const std::vector<DesignSurface*>& DesignSurface::designWindows() const {
  if (!naming_) windows_ = services_.SurfaceWindows();
  return windows_;
}

NameIndex* DesignSurface::names() const {
  if (naming_ && !names_ && surface_) names_ = std::make_unique<NameIndex>(*surface_);
  return names_.get();
}

void DesignSurface::renameIfTaken(TComponent* component) {
  if (!NeedsNewName(component)) return;
  component->SetName(MakeObjectName(component->classInfo(), component));
  if (names_ && ownedBy(surface_, component)) names_->Add(*component);
}

void DesignSurface::countRestored(TComponent& component) {
  names_->Add(component);
  component.GetChildren([this](TComponent* child) { countRestored(*child); }, surface_);
}


void DesignSurface::AdoptObject(TComponent* object) {
  if (!object) return;
  renameIfTaken(object);
  const bool joins = !ownedBy(surface_, object);
  if (object->Owner() && object->Owner() != surface_) object->Owner()->RemoveComponent(object);
  if (!object->Owner()) surface_->InsertComponent(object);
  if (names_ && joins) names_->Add(*object);
  if (auto* control = dynamic_cast<TControl*>(object)) {
    if (auto* parent = dynamic_cast<TqnKBSurface*>(control->Parent())) {
      HookObject(control, parent);
      int left = control->Left(), top = control->Top();
      if (left + control->Width() > parent->Width()) left = parent->Width() - control->Width();
      if (left < 0) left = 0;
      if (top + control->Height() > parent->Height()) top = parent->Height() - control->Height();
      if (top < 0) top = 0;
      control->SetBounds(left, top, control->Width(), control->Height());
    }
  }
  const std::vector<TComponent*> owned = object->components();
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    auto* control = dynamic_cast<TControl*>(*it);
    if (control && control->Parent()) {
      AdoptObject(control);
    } else {
      // Captions stay with their key or indicator; only their names must
      // be free in the keyboard.
      renameIfTaken(*it);
    }
  }
}

std::string DesignSurface::MakeObjectName(const ClassInfo& cls, const TComponent* object) const {
  const std::string base(baseName(cls));
  auto* keyboard = dynamic_cast<TqnKBKeyboard*>(GetRootKeyboard());
  if (keyboard && dynamic_cast<DesignSurface*>(keyboard->WindowHost()))
    return base + std::to_string(NextNameNumber(cls, 1, object));
  return base;
}

int DesignSurface::NextNameNumber(const ClassInfo& cls, int start, const TComponent* exclude) const {
  if (!namesRestoring_ && names()) {
    // The index counts the tree's components: the excluded one's own name
    // is only there when it belongs to the tree.
    const std::string_view own = exclude && ownedBy(surface_, exclude) ? exclude->Name() : std::string_view();
    return names_->NextNumber(baseName(cls), start, own);
  }
  const std::string base = upperCase(baseName(cls));
  std::set<std::string> taken;
  std::vector<TComponent*> all;
  if (surface_) collectOwned(*surface_, all);
  for (TComponent* c : all)
    if (c != exclude) taken.insert(upperCase(c->Name()));
  int n = start;
  while (taken.count(base + std::to_string(n))) ++n;
  return n;
}

bool DesignSurface::NameClashes(const TComponent* component) const {
  if (!surface_ || !component || component->Name().empty()) return false;
  if (const NameIndex* index = names()) {
    const bool counted = index->Count(component->Name()) > (ownedBy(surface_, component) ? 1 : 0);
    if (!counted || !namesRestoring_) return counted;
  }
  std::vector<TComponent*> all{surface_};
  collectOwned(*surface_, all);
  for (TComponent* c : all)
    if (c != component && sameText(c->Name(), component->Name())) return true;
  return false;
}

bool DesignSurface::NeedsNewName(const TComponent* component) const {
  if (!component) return false;
  if (component->Name().empty()) return true;
  auto* keyboard = dynamic_cast<TqnKBKeyboard*>(GetRootKeyboard());
  if (!keyboard) return false;
  auto* window = dynamic_cast<DesignSurface*>(keyboard->WindowHost());
  return window && window->NameClashes(component);
}

void DesignSurface::UpdateToolCursor(TqnKBSurface* surface) {
  if (!surface) surface = surface_;
  if (!surface) return;
  const int cursor = ToolCursor(services_.Tool(), services_.ToolLocked());
  if (surface->Cursor() == cursor) return;
  surface->SetCursor(cursor);
  for (TControl* c : surface->controls())
    if (auto* s = dynamic_cast<TqnKBSurface*>(c); s && !is<TqnKBPageControl>(s)) UpdateToolCursor(s);
}

void DesignSurface::SetZoom(int zoom) {
  if (zoom < kMinScale || zoom > kMaxScale || zoom == zoom_) return;
  zoom_ = zoom;
  if (surface_) surface_->SetScale(zoom);
}

// ---- creation ----

namespace {

// A new object of class cls, owned by owner, as a child of parent, and
// recorded as created by the undo step; null (and nothing made) when the
// class does not make a T.
template <class T>
T* makeChild(const ClassInfo& cls, TComponent* owner, TqnKBSurface* parent, UndoStep& step) {
  std::unique_ptr<TObject> made(cls.create(owner));
  auto* object = dynamic_cast<T*>(made.get());
  if (!object) return nullptr;
  made.release();
  step.Created(object);
  object->SetParent(parent);
  return object;
}

}  // namespace

void DesignSurface::CreateObject(TqnKBSurface* parent, Rect rect, const ClassInfo& cls) {
  if (!cls.create || !parent) return;
  UndoStep step(this, {}, "New " + std::string(baseName(cls)));
  auto* object = makeChild<TControl>(cls, surface_, parent, step);
  if (!object) return;
  defaults_->ApplyDefaults(*object);
  object->SetName(MakeObjectName(cls, object));
  // Hooked before it is placed: the band is in the window's zoom, and a
  // surface lays its grab handles out again as it takes its size.
  HookObject(object, parent);
  placeObject(object, snappedBand(*parent, rect, zoom_));
  if (is<TqnKBRegion>(object)) regionCreated();
  object->SetVisible(true);
  objectsChanged();
  selection_->Select(object);
}

void DesignSurface::CreateFromKeypool(TqnKBSurface* parent, Rect rect) {
  TqnKBControl* picked = services_.KeypoolSelected();
  if (!picked || !parent) return;
  UndoStep step(this, {}, "New object");
  auto* object = makeChild<TqnKBControl>(picked->classInfo(), surface_, parent, step);
  if (!object) return;
  object->Assign(*picked);
  object->SetName(MakeObjectName(object->classInfo(), object));
  // The picked pool key shows pressed; its copy does not.
  if (auto* key = dynamic_cast<TqnKBKey*>(object)) key->SetKeyState(ksReleased);
  object->SetScale(zoom_);
  placeObject(object, snappedBand(*parent, rect, zoom_));
  object->SetVisible(true);
  AdoptObject(object);
  selection_->Select(object);
}

std::vector<TControl*> DesignSurface::AllObjects() const {
  std::vector<TControl*> out;
  if (surface_) collectNested(*surface_, out);
  return out;
}

void DesignSurface::rehookAll() {
  for (TControl* c : AllObjects()) {
    HookObject(c, dynamic_cast<TqnKBSurface*>(c->Parent()));
    rehooked(c);
  }
  if (surface_) surface_->LayOutGrabHandles();
}

}  // namespace clavo::designer
