#include "clavo/designer/DesignSurface.h"

#include "clavo/designer/NameIndex.h"
#include "clavo/designer/inspector/ObjectInspector.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/Parser.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {

bool isSurface(const TComponent* c) { return dynamic_cast<const TqnKBSurface*>(c) != nullptr; }

template <class T>
bool is(const TComponent* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

// Walks the controls inside a container, depth first in child order.
void collectNested(const TWinControl& container, std::vector<TControl*>& out) {
  for (TControl* c : container.controls()) {
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) collectNested(*w, out);
  }
}

void collectOwned(const TComponent& owner, std::vector<TComponent*>& out) {
  for (TComponent* c : owner.components()) {
    out.push_back(c);
    collectOwned(*c, out);
  }
}

// A band's top-left corner moved back onto the parent's grid when it snaps;
// a grid step of 0 or less snaps nothing.
Rect snappedBand(const TqnKBSurface& parent, Rect rect, int zoom) {
  if (!parent.GetSnapToGrid()) return rect;
  const int64_t cw = int64_t(parent.GridWidth()) * zoom, ch = int64_t(parent.GridHeight()) * zoom;
  if (cw <= 0 || ch <= 0) return rect;
  return rect.offsetBy(-int(rect.Left % cw), -int(rect.Top % ch));
}

// Moves, resizes and alignments stop where stored geometry would leave its
// rule: every edge within the limit (the rule's limit at the window's zoom).
int heldEdge(int64_t wanted, int64_t limit) { return int(std::clamp(wanted, -limit, limit)); }
// A left or top edge that keeps the far edge of an object of that extent
// within the limit too.
int heldStart(int64_t wanted, int extent, int64_t limit) {
  return int(std::clamp(wanted, -limit, std::max(-limit, limit - extent)));
}

std::string upper(std::string s) {
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

DesignSurface::DesignSurface(DesignerServices& services)
    : services_(services), defaults_(std::make_unique<TqnKBDefaults>(nullptr)) {
  defaults_->SetName("KeyboardDefaults");
  // A restored component whose name is taken (or empty) gets a free one.
  undo_ = std::make_unique<SurfaceUndo>([this](TComponent* c) {
    if (c && NeedsNewName(c)) c->SetName(MakeObjectName(c->classInfo(), c));
  });
}

DesignSurface::~DesignSurface() {
  if (surface_) static_cast<TWinControl*>(surface_)->SetHost(nullptr);
}

void DesignSurface::setSurface(TqnKBSurface* surface) {
  surface_ = surface;
  static_cast<TWinControl*>(surface_)->SetHost(this);
}

void DesignSurface::releaseSurface() {
  if (surface_) static_cast<TWinControl*>(surface_)->SetHost(nullptr);
  surface_ = nullptr;
}

void DesignSurface::invalidate(const Rect& rootRect) {
  if (onInvalidate) onInvalidate(rootRect);
}

class DesignSurface::SelectionBatch {
 public:
  explicit SelectionBatch(DesignSurface& s) : s_(s) { ++s_.selectionBatch_; }
  ~SelectionBatch() {
    if (--s_.selectionBatch_ == 0 && s_.selectionDirty_) s_.selectionChanged();
  }

 private:
  DesignSurface& s_;
};

void DesignSurface::selectionChanged() {
  if (selectionBatch_ > 0) {
    selectionDirty_ = true;
    return;
  }
  selectionDirty_ = false;
  if (onSelectionChanged) onSelectionChanged();
  if (ShownInInspector()) {
    const auto sel = Selection();
    services_.PropEditorIfCreated()->SelectObjects(std::vector<TObject*>(sel.begin(), sel.end()), false);
  }
}

// ---- the inspector ----

bool DesignSurface::ShownInInspector() const {
  ObjectInspector* inspector = services_.PropEditorIfCreated();
  return inspector && surface_ && inspector->Properties().Root() == surface_;
}

void DesignSurface::ShowInInspector() {
  ObjectInspector& inspector = services_.PropEditor();
  inspector.SetRoot(surface_);
  const auto sel = Selection();
  inspector.SelectObjects(std::vector<TObject*>(sel.begin(), sel.end()), false);
  inspector.SetOnPropChanging(TNotifyEvent(this, [this](TObject*) { SaveUndoState(); }));
  // A change that was refused, cancelled or wrote the same value leaves no
  // step.
  inspector.SetOnChange(TNotifyEvent(this, [this](TObject*) { undo_->BeginStep(SelectedComponents()); }),
                        TNotifyEvent(this, [this](TObject*) { undo_->EndStep(); }));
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

// ---- selection ----

std::vector<TControl*> DesignSurface::Selection() const {
  std::vector<TControl*> out;
  for (const WeakRef<TControl>& r : selection_)
    if (TControl* c = r.get()) out.push_back(c);
  return out;
}

std::vector<TComponent*> DesignSurface::SelectedComponents() const {
  const std::vector<TControl*> sel = Selection();
  return {sel.begin(), sel.end()};
}

DesignSurface* DesignSurface::WindowOf(const TControl& control) {
  return dynamic_cast<DesignSurface*>(DesignHostOf(control));
}

// ---- undo steps ----

UndoStep::UndoStep(DesignSurface* window, const std::vector<TComponent*>& objects) : window_(window) {
  if (window) window->Undo().BeginStep(objects);
}

UndoStep::~UndoStep() {
  if (DesignSurface* window = window_.get()) window->Undo().EndStep();
}

void UndoStep::Created(TComponent* object) {
  if (DesignSurface* window = window_.get()) window->Undo().StepCreated(object);
}

bool DesignSurface::IsSelected(const TComponent* object) const {
  // An entry counts only while its place still holds the object: one that
  // went away leaves an empty reference there.
  const auto it = object ? selectedAt_.find(object) : selectedAt_.end();
  return it != selectedAt_.end() && it->second < selection_.size() && selection_[it->second].get() == object;
}

void DesignSurface::appendSelection(TControl* object) {
  selectedAt_[object] = selection_.size();
  selection_.emplace_back(object);
}

void DesignSurface::reindexSelection() {
  selectedAt_.clear();
  for (size_t i = 0; i < selection_.size(); ++i)
    if (const TControl* c = selection_[i].get()) selectedAt_[c] = i;
}

void DesignSurface::ClearSelection() {
  while (!selection_.empty()) {
    TControl* c = selection_.back().get();
    selection_.pop_back();
    if (c) c->Invalidate();
  }
  selectedAt_.clear();
  selectionChanged();
}

void DesignSurface::AddToSelection(TControl* object) {
  if (!object || IsSelected(object)) return;
  appendSelection(object);
  // Handles change colour when a second object joins the first.
  if (selection_.size() == 2)
    for (TControl* c : Selection()) c->Invalidate();
  object->Invalidate();
  selectionChanged();
}

void DesignSurface::SelectObject(TControl* object) {
  SelectionBatch batch(*this);
  ClearSelection();
  if (!object) return;
  appendSelection(object);
  if (auto* pc = dynamic_cast<TqnKBPageControl*>(object)) pc->SetActivePage(nullptr);
  object->Invalidate();
  selectionChanged();
}

bool DesignSurface::IsAncestorSelected(const TControl* object) const {
  for (const TControl* p = object ? object->Parent() : nullptr; p; p = p->Parent())
    if (IsSelected(p)) return true;
  return false;
}

void DesignSurface::SelectInRect(TWinControl* container, Rect rect) {
  SelectionBatch batch(*this);
  for (TControl* c : container->controls()) {
    if (!c->Visible()) continue;
    const Point topLeft{c->Left(), c->Top()};
    const Point bottomRight{c->Left() + c->Width(), c->Top() + c->Height()};
    if (rect.contains(topLeft) && rect.contains(bottomRight)) AddToSelection(c);
  }
  if (selection_.empty()) AddToSelection(container);
}

// ---- placing and naming ----

void DesignSurface::PlaceObject(TControl* object, Rect rect) {
  if (std::abs(rect.width()) < 5 || std::abs(rect.height()) < 5) {
    rect.Right = rect.Left + object->Width();
    rect.Bottom = rect.Top + object->Height();
  }
  object->SetBoundsRect(rect);
}

int DesignSurface::HitHandle(TControl* object, Point point) {
  if (auto* label = dynamic_cast<TqnKBLabel*>(object); label && label->AutoSize()) return -1;
  if (auto* image = dynamic_cast<TqnKBImage*>(object); image && image->AutoSize() && !image->GetGraphic().isEmpty())
    return -1;
  GrabHandleRects handles{};
  if (auto* s = dynamic_cast<TqnKBSurface*>(object))
    handles = s->GrabHandles();
  else if (auto* c = dynamic_cast<TqnKBControl*>(object))
    handles = c->GrabHandles();
  else
    return -1;
  static constexpr int kCursors[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                      crSizeWE,   crSizeNESW, crSizeNS, crSizeNWSE};
  for (int i = 0; i < 8; ++i)
    if (handles[size_t(i)].contains(point)) {
      object->SetCursor(kCursors[i]);
      return i;
    }
  return -1;
}

int64_t DesignSurface::edgeLimit() const { return int64_t(kMaxStoredCoordinate) * zoom_; }

void DesignSurface::moveBy(TControl& c, int64_t dx, int64_t dy) {
  const int64_t limit = edgeLimit();
  c.SetBounds(heldStart(c.Left() + dx, c.Width(), limit), heldStart(c.Top() + dy, c.Height(), limit), c.Width(),
              c.Height());
}

void DesignSurface::MoveSelection(int dx, int dy) {
  for (TControl* c : Selection()) {
    if (IsAncestorSelected(c)) continue;
    moveBy(*c, int64_t(dx) * zoom_, int64_t(dy) * zoom_);
  }
}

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

bool DesignSurface::owns(const TComponent* component) const {
  for (const TComponent* c = component; c; c = c->Owner())
    if (c == surface_) return true;
  return false;
}

void DesignSurface::renameIfTaken(TComponent* component) {
  if (!NeedsNewName(component)) return;
  const std::string old = component->Name();
  component->SetName(MakeObjectName(component->classInfo(), component));
  if (names_ && owns(component)) names_->Rename(old, component->Name());
}

class DesignSurface::NamingBatch {
 public:
  explicit NamingBatch(DesignSurface& s) : s_(s) {
    if (s_.surface_ && !s_.names_) {
      s_.names_ = std::make_unique<NameIndex>(*s_.surface_);
      built_ = true;
    }
  }
  ~NamingBatch() {
    if (built_) s_.names_.reset();
  }
  NamingBatch(const NamingBatch&) = delete;
  NamingBatch& operator=(const NamingBatch&) = delete;

 private:
  DesignSurface& s_;
  bool built_ = false;
};

void DesignSurface::AdoptObject(TComponent* object) {
  if (!object) return;
  renameIfTaken(object);
  const bool joins = !owns(object);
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
  const std::string base = cls.name.size() > 5 ? cls.name.substr(5) : cls.name;
  auto* keyboard = dynamic_cast<TqnKBKeyboard*>(GetRootKeyboard());
  if (keyboard && dynamic_cast<DesignSurface*>(static_cast<TWinControl*>(keyboard)->Host()))
    return base + std::to_string(NextNameNumber(cls, 1, object));
  return base;
}

int DesignSurface::NextNameNumber(const ClassInfo& cls, int start, const TComponent* exclude) const {
  if (names_) {
    // The index counts the tree's components: the excluded one's own name
    // is only there when it belongs to the tree.
    const std::string own = exclude && owns(exclude) ? exclude->Name() : std::string();
    return names_->NextNumber(cls.name.size() > 5 ? cls.name.substr(5) : cls.name, start, own);
  }
  const std::string base = upper(cls.name.size() > 5 ? cls.name.substr(5) : cls.name);
  std::set<std::string> taken;
  std::vector<TComponent*> all;
  if (surface_) collectOwned(*surface_, all);
  for (TComponent* c : all)
    if (c != exclude) taken.insert(upper(c->Name()));
  int n = start;
  while (taken.count(base + std::to_string(n))) ++n;
  return n;
}

bool DesignSurface::NameClashes(const TComponent* component) const {
  if (!surface_ || !component || component->Name().empty()) return false;
  if (names_) return names_->Count(component->Name()) > (owns(component) ? 1 : 0);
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
  auto* window = dynamic_cast<DesignSurface*>(static_cast<TWinControl*>(keyboard)->Host());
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

void DesignSurface::CreateObject(TqnKBSurface* parent, Rect rect, const ClassInfo& cls) {
  if (!cls.create || !parent) return;
  UndoStep step(this, {});
  std::unique_ptr<TObject> made(cls.create(surface_));
  auto* object = dynamic_cast<TControl*>(made.get());
  if (!object) return;
  made.release();
  step.Created(object);
  object->SetParent(parent);
  defaults_->ApplyDefaults(*object);
  object->SetName(MakeObjectName(cls, object));
  if (auto* s = dynamic_cast<TqnKBSurface*>(object)) {
    s->SetScale(zoom_);
    s->SetGridWidth(parent->GridWidth());
    s->SetGridHeight(parent->GridHeight());
    s->SetCursor(surface_->Cursor());
  } else if (auto* c = dynamic_cast<TqnKBControl*>(object)) {
    c->SetScale(zoom_);
  }
  PlaceObject(object, snappedBand(*parent, rect, zoom_));
  HookObject(object, parent);
  if (is<TqnKBRegion>(object)) regionCreated();
  object->SetVisible(true);
  objectsChanged();
  SelectObject(object);
}

void DesignSurface::CreateFromKeypool(TqnKBSurface* parent, Rect rect) {
  TqnKBControl* picked = services_.KeypoolSelected();
  if (!picked || !parent) return;
  UndoStep step(this, {});
  std::unique_ptr<TObject> made(picked->classInfo().create(surface_));
  auto* object = dynamic_cast<TqnKBControl*>(made.get());
  if (!object) return;
  made.release();
  step.Created(object);
  object->SetParent(parent);
  object->Assign(*picked);
  object->SetName(MakeObjectName(object->classInfo(), object));
  // The picked pool key shows pressed; its copy does not.
  if (auto* key = dynamic_cast<TqnKBKey*>(object)) key->SetKeyState(ksReleased);
  object->SetScale(zoom_);
  PlaceObject(object, snappedBand(*parent, rect, zoom_));
  object->SetVisible(true);
  AdoptObject(object);
  SelectObject(object);
}

// ---- mouse ----

TControl* DesignSurface::controlAtRoot(Point rootPoint) const {
  if (!surface_) return nullptr;
  return ControlInput(*surface_).controlAt(rootPoint);
}

Point DesignSurface::toClient(const TControl& c, Point rootPoint) const {
  const Point o = c.OriginInRoot();
  return {saturatedSum(rootPoint.X, -int64_t(o.X)), saturatedSum(rootPoint.Y, -int64_t(o.Y))};
}

void DesignSurface::MouseDown(TMouseButton button, TShiftState shift, Point rootPoint) {
  TControl* target = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  if (!target) return;
  capture_ = target;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseDown(target, button, shift, c.X, c.Y);
}

void DesignSurface::MouseMove(TShiftState shift, Point rootPoint) {
  TControl* target = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  if (!target) return;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseMove(target, shift, c.X, c.Y);
}

void DesignSurface::MouseUp(TMouseButton button, TShiftState shift, Point rootPoint) {
  TControl* target = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  capture_ = nullptr;
  if (!target) return;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseUp(target, button, shift, c.X, c.Y);
}

int DesignSurface::CursorAt(Point rootPoint) const {
  TControl* c = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  return c ? c->Cursor() : crDefault;
}

std::optional<Rect> DesignSurface::BandInRoot() const {
  TControl* object = bandObject_.get();
  if (!bandDrawn_ || !object) return std::nullopt;
  const Point o = object->OriginInRoot();
  return bandRect_.offsetBy(o.X, o.Y);
}

// The root keyboard, alone in the selection, is sized from its right and
// bottom handles only; the others do nothing.
static int rootHandle(int handle) {
  switch (handle) {
    case 2:
    case 4:
      return 4;
    case 5:
    case 6:
      return 6;
    case 7:
      return 7;
    default:
      return -1;
  }
}

// A point of the object's client area in the coordinates its moves use:
// its parent's, or the window's for the root.
static Point toParentOrWindow(const TControl* object, Point p) {
  if (object->Parent()) return ClientToParent(object, p, nullptr);
  return {saturatedSum(p.X, object->Left()), saturatedSum(p.Y, object->Top())};
}

void DesignSurface::ObjectMouseDown(TControl* object, TMouseButton button, TShiftState shift, int x, int y) {
  if (!isSurface(object) && !is<TqnKBControl>(object)) return;
  if (button == TMouseButton::mbRight) {
    if (!IsSelected(object)) SelectObject(object);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  SelectionBatch batch(*this);
  const bool surface = isSurface(object);
  const bool ctrl = (shift & ssCtrl) != 0;
  if (!(shift & ssShift) && !IsSelected(object)) ClearSelection();
  rubberBand_ = !is<TqnKBPageControl>(object) &&
                (is<TqnKBKeyboard>(object) || is<TqnKBCaption>(object) ||
                 (surface && (ctrl || services_.Tool() != dtSelect)));
  if (!(surface && ctrl)) AddToSelection(object);
  start_ = {x, y};
  bandRect_ = {x, y, x, y};
  bandDrawn_ = false;
  undoTaken_ = false;
  moving_ = !rubberBand_;
  handle_ = -1;
  // The selected root keyboard is sized from its own handles.
  if (rubberBand_ && object == surface_ && is<TqnKBKeyboard>(object) && selection_.size() == 1) {
    const int h = rootHandle(HitHandle(object, {x, y}));
    if (h >= 0) {
      rubberBand_ = false;
      handle_ = h;
      start_ = toParentOrWindow(object, start_);
      moveStarted_ = false;
      return;
    }
  }
  if (rubberBand_) {
    bandObject_ = object;
    bandColor_ = Color((uint32_t(object->GetColor()) ^ 0x808080u) & 0xFFFFFFu);
  } else {
    start_ = toParentOrWindow(object, start_);
    const auto sel = Selection();
    if (sel.size() == 1 && sel[0] == object) handle_ = HitHandle(object, {x, y});
    moving_ = handle_ < 0;
    moveStarted_ = false;
  }
}

bool DesignSurface::snapping(const TControl* object, int& cw, int& ch) const {
  auto* parent = dynamic_cast<const TqnKBSurface*>(object->Parent());
  if (!parent || !parent->GetSnapToGrid()) return false;
  const int64_t w = int64_t(parent->GridWidth()) * zoom_, h = int64_t(parent->GridHeight()) * zoom_;
  // A grid step of 0 or less snaps nothing.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  cw = int(w);
  ch = int(h);
  return true;
}

Point DesignSurface::quantise(const TControl* object, Point p, int& thrX, int& thrY) {
  int cw = 0, ch = 0;
  const int64_t dx = int64_t(p.X) - start_.X, dy = int64_t(p.Y) - start_.Y;
  if (snapping(object, cw, ch)) {
    p.X = saturatedSum(start_.X, cw * (dx / cw));
    p.Y = saturatedSum(start_.Y, ch * (dy / ch));
    moveStarted_ = false;
    thrX = cw;
    thrY = ch;
  } else {
    p.X = saturatedSum(start_.X, dx / zoom_ * zoom_);
    p.Y = saturatedSum(start_.Y, dy / zoom_ * zoom_);
  }
  return p;
}

void DesignSurface::ObjectMouseMove(TControl* object, TShiftState shift, int x, int y) {
  if (!isSurface(object) && !is<TqnKBControl>(object)) return;
  if (rubberBand_ && isSurface(object) && object == bandObject_.get()) {
    // The band cannot leave the object (plus 2 pixels).
    x = std::clamp(x, 0, object->ClientWidth() + 1);
    y = std::clamp(y, 0, object->ClientHeight() + 1);
    const Rect old = bandRect_;
    bandRect_ = Rect{std::min(start_.X, x), std::min(start_.Y, y), std::max(start_.X, x), std::max(start_.Y, y)};
    const bool wasDrawn = bandDrawn_;
    bandDrawn_ = true;
    const Point o = object->OriginInRoot();
    if (wasDrawn) invalidate(old.offsetBy(o.X, o.Y).inflatedBy(1, 1));
    invalidate(bandRect_.offsetBy(o.X, o.Y).inflatedBy(1, 1));
  }
  if (moving_ || handle_ >= 0) {
    int thrX = moving_ ? 3 : 1, thrY = thrX;
    const Point p = quantise(object, toParentOrWindow(object, {x, y}), thrX, thrY);
    const int64_t dx = int64_t(p.X) - start_.X, dy = int64_t(p.Y) - start_.Y;
    if (!moveStarted_ && std::abs(dx) < thrX && std::abs(dy) < thrY) return;
    if (!undoTaken_) {
      SaveUndoState();
      undoTaken_ = true;
    }
    moveStarted_ = true;
    if (moving_) {
      for (TControl* c : Selection()) {
        if (is<TqnKBKeyboard>(c) || IsAncestorSelected(c)) continue;
        moveBy(*c, dx, dy);
      }
    } else {
      const int64_t limit = edgeLimit();
      Rect r = object->BoundsRect();
      if ((handle_ == 0 || handle_ == 3 || handle_ == 5) && p.X < r.Right) r.Left = heldEdge(r.Left + dx, limit);
      if ((handle_ == 0 || handle_ == 1 || handle_ == 2) && p.Y < r.Bottom) r.Top = heldEdge(r.Top + dy, limit);
      if ((handle_ == 2 || handle_ == 4 || handle_ == 7) && p.X > r.Left) r.Right = heldEdge(r.Right + dx, limit);
      if ((handle_ == 5 || handle_ == 6 || handle_ == 7) && p.Y > r.Top) r.Bottom = heldEdge(r.Bottom + dy, limit);
      object->SetBoundsRect(r);
    }
    start_ = p;
    return;
  }
  if (rubberBand_) return;
  // Hover.
  if (!isSurface(object) || is<TqnKBPageControl>(object))
    object->SetCursor(crDefault);
  else
    UpdateToolCursor(static_cast<TqnKBSurface*>(object));
  const auto sel = Selection();
  if (sel.size() == 1 && sel[0] == object) {
    const int h = HitHandle(object, {x, y});
    // The root shows the sizing cursor only where it can be sized.
    if (object == surface_ && h >= 0 && rootHandle(h) < 0) UpdateToolCursor(surface_);
  }
}

void DesignSurface::ObjectMouseUp(TControl* object, TMouseButton button, TShiftState shift, int, int) {
  if (!isSurface(object) && !is<TqnKBControl>(object)) return;
  SelectionBatch batch(*this);
  if (isSurface(object) && button == TMouseButton::mbLeft && rubberBand_) {
    if (bandDrawn_) {
      const Point o = object->OriginInRoot();
      invalidate(bandRect_.offsetBy(o.X, o.Y).inflatedBy(1, 1));
    }
    bandDrawn_ = false;
    rubberBand_ = false;
    bandObject_ = nullptr;
    const TDesignTool tool = services_.Tool();
    if (tool == dtSelect && !(shift & ssShift)) ClearSelection();
    auto* surface = static_cast<TqnKBSurface*>(object);
    if (tool == dtSelect) {
      SelectInRect(surface, bandRect_);
    } else if (tool == dtKeypool) {
      CreateFromKeypool(surface, bandRect_);
    } else if (const ClassInfo* cls = GetClass(ToolClassName(tool))) {
      CreateObject(surface, bandRect_, *cls);
    }
    if (!services_.ToolLocked()) services_.SetTool(dtSelect);
  }
  if (moving_ || handle_ >= 0) refreshInspector();
  if (moving_) moving_ = false;
  if (handle_ >= 0) handle_ = -1;
}

void DesignSurface::KeyDown(DesignKey key, TShiftState shift) {
  switch (key) {
    case dkEscape: {
      const auto sel = Selection();
      if (sel.empty()) return;
      TWinControl* parent = sel[0]->Parent();
      for (TControl* c : sel)
        if (c->Parent() != parent) return;
      if (auto* s = dynamic_cast<TqnKBSurface*>(parent)) SelectObject(s);
      return;
    }
    case dkLeft:
    case dkUp:
    case dkRight:
    case dkDown: {
      UndoStep step(this, SelectedComponents());
      MoveSelection(key == dkLeft ? -1 : key == dkRight ? 1 : 0, key == dkUp ? -1 : key == dkDown ? 1 : 0);
      refreshInspector();
      return;
    }
    case dkDelete:
      DeleteObject();
      return;
    case dkF12:
      if ((shift & ssShift) && (shift & ssCtrl)) DebugDump();
      return;
    case dkOther:
      return;
  }
}

bool DesignSurface::MouseWheel(int delta) {
  if (delta == 0) return false;
  SetZoom(delta > 0 ? zoom_ - 1 : zoom_ + 1);
  return true;
}

// ---- commands ----

void DesignSurface::SaveUndoState() {
  std::vector<TComponent*> objects;
  for (TControl* c : Selection()) objects.push_back(c);
  if (undo_) undo_->SaveStep(objects);
}

std::vector<TControl*> DesignSurface::AllObjects() const {
  std::vector<TControl*> out;
  if (surface_) collectNested(*surface_, out);
  return out;
}

void DesignSurface::DeleteObject() {
  SelectionBatch batch(*this);
  UndoStep step(this, SelectedComponents());
  // (Open caption and keystroke editors of deleted objects close with the
  // editors themselves, when they exist.)
  while (!selection_.empty()) {
    TControl* x = selection_.front().get();
    if (!x || x == surface_) {
      selection_.erase(selection_.begin());
      reindexSelection();
      continue;
    }
    std::vector<TControl*> nested;
    if (auto* w = dynamic_cast<TWinControl*>(x)) collectNested(*w, nested);
    for (TControl* n : nested)
      std::erase_if(selection_, [n](const WeakRef<TControl>& r) { return r.get() == n; });
    std::erase_if(selection_, [x](const WeakRef<TControl>& r) { return r.get() == x; });
    reindexSelection();
    // Everything inside goes with the object, innermost first.
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) delete *it;
    delete x;
  }
  objectsChanged();
  if (is<TqnKBKeyboard>(surface_)) SelectObject(surface_);
  selectionChanged();
}

void DesignSurface::SelectAll() {
  SelectionBatch batch(*this);
  ClearSelection();
  for (TControl* c : AllObjects()) appendSelection(c);
  if (selection_.empty()) appendSelection(surface_);
  if (surface_) surface_->Invalidate();
  selectionChanged();
}

void DesignSurface::Align(AlignKind kind) {
  const auto sel = Selection();
  if (sel.size() < 2) return;
  UndoStep step(this, SelectedComponents());
  const TControl* r = sel[0];
  const int64_t limit = edgeLimit();
  for (size_t i = 1; i < sel.size(); ++i) {
    TControl* o = sel[i];
    int64_t left = o->Left(), top = o->Top();
    switch (kind) {
      case AlignKind::Left: left = r->Left(); break;
      case AlignKind::Right: left = int64_t(r->Left()) + r->Width() - o->Width(); break;
      case AlignKind::Top: top = r->Top(); break;
      case AlignKind::Bottom: top = int64_t(r->Top()) + r->Height() - o->Height(); break;
      case AlignKind::Horizontally: top = int64_t(r->Top()) + r->Height() / 2 - o->Height() / 2; break;
      case AlignKind::Vertically: left = int64_t(r->Left()) + r->Width() / 2 - o->Width() / 2; break;
    }
    o->SetBounds(heldStart(left, o->Width(), limit), heldStart(top, o->Height(), limit), o->Width(), o->Height());
  }
}

// The stacking order lives in the parents: their snapshots hold it.
std::vector<TComponent*> DesignSurface::selectedParents() const {
  std::vector<TComponent*> parents;
  for (TControl* c : Selection())
    if (c != surface_ && c->Parent() && std::find(parents.begin(), parents.end(), c->Parent()) == parents.end())
      parents.push_back(c->Parent());
  return parents;
}

void DesignSurface::BringToFront() {
  UndoStep step(this, selectedParents());
  for (TControl* c : Selection())
    if (c != surface_) c->BringToFront();
}

void DesignSurface::SendToBack() {
  UndoStep step(this, selectedParents());
  for (TControl* c : Selection())
    if (c != surface_) c->SendToBack();
}

void DesignSurface::SetObjectColor() {
  const auto sel = Selection();
  if (sel.empty() || !is<TqnKBControl>(sel[0])) return;
  const std::optional<Color> chosen = services_.Ui().ChooseColor(sel[0]->GetColor());
  if (!chosen) return;
  UndoStep step(this, SelectedComponents());
  for (TControl* c : sel)
    if (is<TqnKBControl>(c)) c->SetColor(*chosen);
  refreshInspector();
}

void DesignSurface::ClearObjectImage() {
  UndoStep step(this, SelectedComponents());
  for (TControl* c : Selection()) {
    if (auto* key = dynamic_cast<TqnKBKey*>(c)) key->SetBackground(nullptr);
    if (auto* image = dynamic_cast<TqnKBImage*>(c)) image->SetImage(nullptr);
  }
}

void DesignSurface::ShowIndCaption(bool on) {
  UndoStep step(this, SelectedComponents());
  for (TControl* c : Selection())
    if (auto* ind = dynamic_cast<TqnKBIndicator*>(c)) ind->SetState(on);
}

void DesignSurface::SetKeyboardDefault() {
  const auto sel = Selection();
  if (sel.size() == 1 && is<TqnKBControl>(sel[0])) defaults_->StoreDefaults(*sel[0]);
}

void DesignSurface::SetSystemDefault() {
  const auto sel = Selection();
  if (sel.size() != 1 || !is<TqnKBControl>(sel[0])) return;
  services_.SystemDefaults().StoreDefaults(*sel[0]);
  defaults_->StoreDefaults(*sel[0]);
}

TqnKBPageControl* DesignSurface::selectedPageControl(bool strict) const {
  TqnKBPageControl* found = nullptr;
  for (TControl* c : Selection()) {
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

void DesignSurface::SelectPageControl() {
  if (TqnKBPageControl* pc = selectedPageControl(false)) SelectObject(pc);
}

void DesignSurface::SelectPage(const std::string& name) {
  TqnKBPageControl* pc = selectedPageControl(false);
  if (!pc) return;
  for (TqnKBPage* page : pc->Pages())
    if (page->Name() == name) {
      pc->SetActivePage(page);
      SelectObject(page);
      return;
    }
}

ContextMenuState DesignSurface::ContextMenu() const {
  // Flags by class: show on/off, edit on/off, edit caption, keystrokes,
  // colour, image, select page, new page.
  enum Flag { fShow = 1, fEditOnOff = 2, fEditCaption = 4, fKeystrokes = 8, fColor = 16, fImage = 32,
              fSelectPage = 64, fNewPage = 128 };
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
  const auto sel = Selection();
  int f = 0;
  for (TControl* c : sel) {
    bool listed;
    f |= flagsOf(c, listed);
  }
  for (TControl* c : sel) {
    bool listed;
    const int own = flagsOf(c, listed);
    if (listed) f &= own | fKeystrokes;
  }
  const bool one = sel.size() == 1;
  ContextMenuState m;
  m.showOnOffCaption = f & fShow;
  m.editOnOffCaption = (f & fEditOnOff) && one;
  m.editCaption = (f & fEditCaption) && one;
  m.editKeystrokes = (f & fKeystrokes) && one;
  m.setColor = f & fColor;
  m.clearImage = f & fImage;
  m.newPage = f & fNewPage;
  m.selectPage = f & fSelectPage;
  if (sel.size() > 1) {
    m.align = std::all_of(sel.begin(), sel.end(), [&](TControl* c) { return c->Parent() == sel[0]->Parent(); });
  }
  const bool keyboardRoot = is<TqnKBKeyboard>(surface_);
  m.setKeyboardDefault = keyboardRoot && one && sel[0] != surface_;
  m.setSystemDefault = keyboardRoot && one;
  if (m.selectPage) {
    if (TqnKBPageControl* pc = selectedPageControl(true)) {
      for (TqnKBPage* page : pc->Pages()) m.pages.push_back(page->Name());
    } else {
      m.selectPage = false;
    }
  }
  return m;
}

void DesignSurface::rehookAll() {
  for (TControl* c : AllObjects()) HookObject(c, dynamic_cast<TqnKBSurface*>(c->Parent()));
  if (surface_) surface_->LayOutGrabHandles();
}

void DesignSurface::UndoCommand() { restoreStep(true); }
void DesignSurface::RedoCommand() { restoreStep(false); }

void DesignSurface::restoreStep(bool undo) {
  if (!undo_) return;
  SelectionBatch batch(*this);
  ClearSelection();
  const std::vector<TComponent*> restored = undo ? undo_->Undo() : undo_->Redo();
  rehookAll();
  objectsChanged();
  bool any = false;
  for (TComponent* c : restored)
    if (auto* control = dynamic_cast<TControl*>(c)) {
      AddToSelection(control);
      any = true;
    }
  if (!any) SelectObject(surface_);
}

// ---- clipboard ----

void DesignSurface::CopyToClipboard() {
  std::string text;
  for (TControl* object : Selection()) {
    if (IsAncestorSelected(object)) continue;
    std::vector<TControl*> nested;
    if (auto* w = dynamic_cast<TWinControl*>(object)) collectNested(*w, nested);
    // The stream writes a component's children that it owns: the object
    // takes over what lies inside it while it is written.
    struct HandBack {
      std::vector<TControl*>& nested;
      TComponent* root;
      ~HandBack() {
        for (TControl* c : nested)
          if (c->Owner() != root) root->InsertComponent(c);
      }
    } handBack{nested, surface_};
    // The root owns everything already: copying it writes the whole
    // keyboard (or caption), as the file's text form does.
    for (TControl* c : nested)
      if (c->Owner() != object) object->InsertComponent(c);
    MemoryStream binary;
    {
      TWriter writer(binary);
      writer.WriteDescendent(object);
    }
    binary.setPosition(0);
    MemoryStream out;
    ObjectBinaryToText(binary, out);
    text += out.bytes();
  }
  services_.Ui().SetClipboardText(text);
}

bool StartsTextObject(std::string_view rest) {
  if (rest.empty()) return false;
  switch (rest[0]) {
    case '\t':
    case '\v':
    case '\r':
    case ' ':
    case 'I':
    case 'O':
    case 'i':
    case 'o':
      return true;
    default:
      return false;
  }
}

size_t TextObjectLength(std::string_view text) {
  TParser parser(text);
  int depth = 0;
  for (;;) {
    const int token = parser.Token();
    if (token == TParser::kEof) parser.Error("Unexpected end of file");
    if (token == TParser::kIdentifier) {
      if (parser.TokenSymbolIs("object") || parser.TokenSymbolIs("inherited") || parser.TokenSymbolIs("inline") ||
          parser.TokenSymbolIs("item")) {
        ++depth;
      } else if (parser.TokenSymbolIs("end")) {
        if (--depth <= 0) {
          const char* after = parser.TokenText().data() + parser.TokenText().size();
          size_t n = size_t(after - text.data());
          while (n < text.size() && (text[n] == ' ' || text[n] == '\t' || text[n] == '\r' || text[n] == '\n')) ++n;
          return n;
        }
      }
    }
    if (depth == 0) parser.Error("OBJECT expected");
    parser.NextToken();
  }
}

struct DesignSurface::PasteItem {
  std::unique_ptr<TComponent> component;
};

// Text this long (some hundreds of keys) takes more than a moment to paste,
// on a slow machine: the busy cursor shows meanwhile.
constexpr size_t kLongPasteText = 64 * 1024;

std::vector<DesignSurface::PasteItem> DesignSurface::readClipboardObjects(const std::string& text) {
  auto report = [this](const std::string& message) {
    services_.Ui().MessageBox("Could not paste object:\r\n" + message, BoxKind::Plain, BoxButtons::Ok);
  };
  std::vector<PasteItem> items;
  std::string_view rest = text;
  if (!StartsTextObject(rest)) report("The clipboard holds no objects");
  while (StartsTextObject(rest)) {
    // Text that is not well formed ends the reading: where the next object
    // starts is unknown.
    MemoryStream binary;
    try {
      const size_t n = TextObjectLength(rest);
      MemoryStream in(std::string(rest.substr(0, n)));
      ObjectTextToBinary(in, binary);
      rest.remove_prefix(n);
    } catch (const Exception& e) {
      report(e.message());
      break;
    }
    // An object that cannot be read, or cannot be placed here, is reported
    // and the others are still pasted.
    try {
      binary.setPosition(0);
      TReader reader(binary);
      std::unique_ptr<TComponent> c(reader.ReadRootComponent(nullptr));
      auto* control = dynamic_cast<TControl*>(c.get());
      if (!control || is<TqnKBKeyboard>(control) || is<TqnKBCaption>(control))
        throw Exception(formatMessage("Class %s cannot be placed here", {c->ClassName()}));
      items.push_back({std::move(c)});
    } catch (const Exception& e) {
      report(e.message());
    }
  }
  return items;
}

void DesignSurface::PasteFromClipboard() {
  const auto sel = Selection();
  if (sel.size() != 1 || !isSurface(sel[0])) return;
  const std::string text = services_.Ui().ClipboardText();
  if (upper(text).find("TQNKBKEYBOARD") != std::string::npos) {
    services_.PasteKeyboard(text);
    return;
  }
  auto* target = static_cast<TqnKBSurface*>(sel[0]);
  const BusyCursor busy(services_.Ui(), text.size() > kLongPasteText);
  std::vector<PasteItem> items = readClipboardObjects(text);
  SelectionBatch batch(*this);
  UndoStep step(this, {});
  NamingBatch naming(*this);
  ClearSelection();
  for (PasteItem& item : items) {
    auto* control = static_cast<TControl*>(item.component.release());
    step.Created(control);
    control->SetParent(target);
    AdoptObject(control);
    AddToSelection(control);
  }
  if (selection_.empty()) AddToSelection(surface_);
  objectsChanged();
}

namespace {
std::string dumpLine(const TComponent& c, int depth) {
  return std::string(size_t(depth) * 2, ' ') + c.Name() + " (" + c.ClassName() + ")";
}
void dumpOwned(const TComponent& owner, int depth, std::vector<std::string>& log) {
  for (TComponent* c : owner.components()) {
    log.push_back(dumpLine(*c, depth));
    dumpOwned(*c, depth + 1, log);
  }
}
void dumpChildren(const TWinControl& parent, int depth, std::vector<std::string>& log) {
  for (TControl* c : parent.controls()) {
    log.push_back(dumpLine(*c, depth));
    if (auto* w = dynamic_cast<TWinControl*>(c)) dumpChildren(*w, depth + 1, log);
  }
}
}  // namespace

void DesignSurface::DebugDump() {
  if (!surface_) return;
  std::vector<std::string>& log = services_.DebugLines();
  log.push_back("Owned components:");
  dumpOwned(*surface_, 1, log);
  log.push_back("");
  log.push_back("Child controls:");
  dumpChildren(*surface_, 1, log);
}

}  // namespace clavo::designer
