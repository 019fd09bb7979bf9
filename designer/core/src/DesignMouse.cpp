/*
 * Turns mouse events given in root-window coordinates into design gestures: a rubber band that
 * selects or creates objects, a drag that moves the selection, or a drag on a grab handle that
 * resizes one object. MouseDown, MouseMove and MouseUp find the target (the captured object,
 * otherwise a hit test), convert the point to that object's client coordinates and hand it to
 * ObjectMouseDown, ObjectMouseMove or ObjectMouseUp. Those methods share the gesture state:
 * capture_, rubberBand_, bandObject_, bandRect_, bandDrawn_, moving_, handle_, start_,
 * moveStarted_ and undoTaken_. Down sets this state up, Move reads and advances it, and Up or
 * endGesture clears it.
 */
#include "clavo/designer/DesignMouse.h"

#include <cstdlib>

#include "DesignHelpers.h"
#include "clavo/designer/DesignSurface.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace detail;

// Autosized labels, and autosized images that hold a graphic, have no handles. Otherwise the
// result is the index 0 to 7 of the handle under the point, with the cursor set to match, or -1
// for none.
int DesignMouse::hitHandle(TControl* object, Point point) {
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
  // Cursors in handle order: 0 top left, 1 top, 2 top right, 3 left, 4 right, 5 bottom left, 6
  // bottom, 7 bottom right. The sizing code in ObjectMouseMove uses the same order.
  static constexpr int kCursors[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                      crSizeWE,   crSizeNESW, crSizeNS, crSizeNWSE};
  for (int i = 0; i < 8; ++i)
    if (handles[size_t(i)].contains(point)) {
      object->SetCursor(kCursors[i]);
      return i;
    }
  return -1;
}

TControl* DesignMouse::controlAtRoot(Point rootPoint) const {
  if (!window_.surface_) return nullptr;
  return ControlInput(*window_.surface_).controlAt(rootPoint);
}

Point DesignMouse::toClient(const TControl& c, Point rootPoint) const {
  const Point o = c.OriginInRoot();
  // Subtracts the object's root origin with saturating sums, so far-off coordinates clamp instead
  // of overflowing.
  return {saturatedSum(rootPoint.X, -int64_t(o.X)), saturatedSum(rootPoint.Y, -int64_t(o.Y))};
}

namespace {
TShiftState buttonFlag(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return ssLeft;
    case TMouseButton::mbRight: return ssRight;
    case TMouseButton::mbMiddle: return ssMiddle;
  }
  // Any other button maps to no flag.
  return 0;
}
constexpr TShiftState kButtons = ssLeft | ssRight | ssMiddle;
}  // namespace

void DesignMouse::MouseDown(TMouseButton button, TShiftState shift, Point rootPoint) {
  // A press starts a new gesture where the pointer is, unless another
  // button still holds one: the release of an earlier press may have gone
  // to a menu or a dialog and never come here.
  const bool othersHeld = (shift & kButtons & ~buttonFlag(button)) != 0;
  if (!othersHeld) endGesture();
  TControl* target = othersHeld && capture_ ? capture_.get() : controlAtRoot(rootPoint);
  if (!target) return;
  // Later moves and the release go to this object even when the pointer leaves it.
  capture_ = target;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseDown(target, button, shift, c.X, c.Y);
}

void DesignMouse::MouseMove(TShiftState shift, Point rootPoint) {
  // No button held: a gesture whose release went elsewhere is over.
  if (!(shift & kButtons)) endGesture();
  TControl* target = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  if (!target) return;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseMove(target, shift, c.X, c.Y);
}

void DesignMouse::MouseUp(TMouseButton button, TShiftState shift, Point rootPoint) {
  TControl* target = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  // Capture ends before dispatch, so a release always ends it, even if the handler returns early.
  capture_ = nullptr;
  if (!target) return;
  const Point c = toClient(*target, rootPoint);
  ObjectMouseUp(target, button, shift, c.X, c.Y);
}

void DesignMouse::endGesture() {
  capture_ = nullptr;
  if (bandDrawn_)
    if (const std::optional<Rect> band = BandInRoot()) window_.invalidate(band->inflatedBy(1, 1));
  bandDrawn_ = false;
  bandObject_ = nullptr;
  rubberBand_ = false;
  // A finished move or resize shows its new geometry in the inspector.
  if (moving_ || handle_ >= 0) window_.refreshInspector();
  moving_ = false;
  handle_ = -1;
}

int DesignMouse::CursorAt(Point rootPoint) const {
  TControl* c = capture_ ? capture_.get() : controlAtRoot(rootPoint);
  return c ? c->Cursor() : crDefault;
}

// The band is kept in its object's client coordinates and is offset here to the root's
// coordinates.
std::optional<Rect> DesignMouse::BandInRoot() const {
  TControl* object = bandObject_.get();
  if (!bandDrawn_ || !object) return std::nullopt;
  const Point o = object->OriginInRoot();
  return bandRect_.offsetBy(o.X, o.Y);
}

// The root keyboard, alone in the selection, is sized from its right and
// bottom handles only; the others do nothing.
static int rootHandle(int handle) {
  // The top-right handle acts as the right handle and the bottom-left as the bottom handle, so the
  // root's left and top edges never move.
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
  // A child uses its parent's client coordinates; the root adds its own Left and Top.
  if (object->Parent()) return ClientToParent(object, p, nullptr);
  return {saturatedSum(p.X, object->Left()), saturatedSum(p.Y, object->Top())};
}

void DesignMouse::ObjectMouseDown(TControl* object, TMouseButton button, TShiftState shift, int x, int y) {
  if (!isSurface(object) && !is<TqnKBControl>(object)) return;
  if (button == TMouseButton::mbRight) {
    // A right press keeps a multiple selection the object is part of, so a context menu can act on
    // all of it.
    if (!window_.Selection().Contains(object)) window_.Selection().Select(object);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  DesignSelection::Batch batch(window_.Selection());
  const bool surface = isSurface(object);
  const bool ctrl = (shift & ssCtrl) != 0;
  // Without Shift, a press on an unselected object starts a new selection.
  if (!(shift & ssShift) && !window_.Selection().Contains(object)) window_.Selection().Clear();
  // A page control never starts a band. A keyboard or caption always does, and any other surface
  // does when Ctrl is held or a creation tool is active.
  rubberBand_ = !is<TqnKBPageControl>(object) &&
                (is<TqnKBKeyboard>(object) || is<TqnKBCaption>(object) ||
                 (surface && (ctrl || window_.services_.Tool() != dtSelect)));
  // Ctrl on a surface starts a band inside it without selecting the surface itself.
  if (!(surface && ctrl)) window_.Selection().Add(object);
  start_ = {x, y};
  bandRect_ = {x, y, x, y};
  bandDrawn_ = false;
  undoTaken_ = false;
  moving_ = !rubberBand_;
  handle_ = -1;
  // The selected root keyboard is sized from its own handles.
  if (rubberBand_ && object == window_.surface_ && is<TqnKBKeyboard>(object) && window_.Selection().Count() == 1) {
    const int h = rootHandle(hitHandle(object, {x, y}));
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
    // XOR with 0x808080 flips the top bit of each colour channel, so the band contrasts with the
    // surface: white 0xFFFFFF gives 0x7F7F7F.
    bandColor_ = Color((uint32_t(object->GetColor()) ^ 0x808080u) & 0xFFFFFFu);
  } else {
    start_ = toParentOrWindow(object, start_);
    const auto sel = window_.Selection().Objects();
    // Handles count only when this object is the whole selection.
    if (sel.size() == 1 && sel[0] == object) handle_ = hitHandle(object, {x, y});
    moving_ = handle_ < 0;
    moveStarted_ = false;
  }
}

bool DesignMouse::snapping(const TControl* object, int& cw, int& ch) const {
  auto* parent = dynamic_cast<const TqnKBSurface*>(object->Parent());
  if (!parent || !parent->GetSnapToGrid()) return false;
  // The grid is stored unzoomed, so it is scaled by zoom_ to match pointer coordinates.
  const int64_t w = int64_t(parent->GridWidth()) * window_.zoom_, h = int64_t(parent->GridHeight()) * window_.zoom_;
  // A grid step of 0 or less snaps nothing.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  cw = int(w);
  ch = int(h);
  return true;
}

Point DesignMouse::quantise(const TControl* object, Point p, int& thrX, int& thrY) {
  int cw = 0, ch = 0;
  const int64_t dx = int64_t(p.X) - start_.X, dy = int64_t(p.Y) - start_.Y;
  if (snapping(object, cw, ch)) {
    // Snapping truncates the movement to whole grid cells: with a 16-pixel cell, dx 37 gives 32
    // and dx -5 gives 0. The threshold becomes one cell and moveStarted_ is reset, so each further
    // step must cover a full cell.
    p.X = saturatedSum(start_.X, cw * (dx / cw));
    p.Y = saturatedSum(start_.Y, ch * (dy / ch));
    moveStarted_ = false;
    thrX = cw;
    thrY = ch;
  } else {
    // Without a grid, movement is a multiple of zoom_: at zoom 3, dx 7 gives 6.
    p.X = saturatedSum(start_.X, dx / window_.zoom_ * window_.zoom_);
    p.Y = saturatedSum(start_.Y, dy / window_.zoom_ * window_.zoom_);
  }
  return p;
}

void DesignMouse::ObjectMouseMove(TControl* object, TShiftState shift, int x, int y) {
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
    // Erases the previous band before drawing the new one, each one pixel wider on every side.
    if (wasDrawn) window_.invalidate(old.offsetBy(o.X, o.Y).inflatedBy(1, 1));
    window_.invalidate(bandRect_.offsetBy(o.X, o.Y).inflatedBy(1, 1));
  }
  if (moving_ || handle_ >= 0) {
    // Before a drag starts it must pass 3 pixels to move an object, or 1 pixel to resize one, so a
    // plain click does not nudge objects.
    int thrX = moving_ ? 3 : 1, thrY = thrX;
    const Point p = quantise(object, toParentOrWindow(object, {x, y}), thrX, thrY);
    const int64_t dx = int64_t(p.X) - start_.X, dy = int64_t(p.Y) - start_.Y;
    if (!moveStarted_ && std::abs(dx) < thrX && std::abs(dy) < thrY) return;
    // The undo snapshot is taken once per gesture, just before the first change.
    if (!undoTaken_) {
      window_.commands_.SaveUndoState(moving_ ? "Move" : "Size");
      undoTaken_ = true;
    }
    moveStarted_ = true;
    if (moving_) {
      for (TControl* c : window_.Selection().Objects()) {
        // The keyboard itself never moves, and contents of selected containers move with them.
        if (is<TqnKBKeyboard>(c) || window_.Selection().HasSelectedAncestor(c)) continue;
        moveWithinParent(*c, dx, dy, edgeLimit(window_.zoom_));
      }
    } else {
      const int64_t limit = edgeLimit(window_.zoom_);
      Rect r = object->BoundsRect();
      // An edge moves only while the pointer stays on its own side of the opposite edge, so the
      // rectangle cannot turn inside out.
      if ((handle_ == 0 || handle_ == 3 || handle_ == 5) && p.X < r.Right) r.Left = heldEdge(r.Left + dx, limit);
      if ((handle_ == 0 || handle_ == 1 || handle_ == 2) && p.Y < r.Bottom) r.Top = heldEdge(r.Top + dy, limit);
      if ((handle_ == 2 || handle_ == 4 || handle_ == 7) && p.X > r.Left) r.Right = heldEdge(r.Right + dx, limit);
      if ((handle_ == 5 || handle_ == 6 || handle_ == 7) && p.Y > r.Top) r.Bottom = heldEdge(r.Bottom + dy, limit);
      object->SetBoundsRect(r);
    }
    // The next move measures from here, so deltas do not add up twice.
    start_ = p;
    return;
  }
  // During a band gesture the cursor is left alone.
  if (rubberBand_) return;
  // Hover.
  if (!isSurface(object) || is<TqnKBPageControl>(object))
    object->SetCursor(crDefault);
  else
    window_.UpdateToolCursor(static_cast<TqnKBSurface*>(object));
  const auto sel = window_.Selection().Objects();
  if (sel.size() == 1 && sel[0] == object) {
    const int h = hitHandle(object, {x, y});
    // The root shows the sizing cursor only where it can be sized.
    if (object == window_.surface_ && h >= 0 && rootHandle(h) < 0) window_.UpdateToolCursor(window_.surface_);
  }
}

void DesignMouse::ObjectMouseUp(TControl* object, TMouseButton button, TShiftState shift, int, int) {
  if (!isSurface(object) && !is<TqnKBControl>(object)) return;
  DesignSelection::Batch batch(window_.Selection());
  if (isSurface(object) && button == TMouseButton::mbLeft && rubberBand_) {
    if (bandDrawn_) {
      const Point o = object->OriginInRoot();
      window_.invalidate(bandRect_.offsetBy(o.X, o.Y).inflatedBy(1, 1));
    }
    bandDrawn_ = false;
    rubberBand_ = false;
    bandObject_ = nullptr;
    const TDesignTool tool = window_.services_.Tool();
    // With the select tool and no Shift, the band replaces the selection; with Shift, it adds to
    // it.
    if (tool == dtSelect && !(shift & ssShift)) window_.Selection().Clear();
    auto* surface = static_cast<TqnKBSurface*>(object);
    if (tool == dtSelect) {
      window_.Selection().SelectInRect(surface, bandRect_);
    } else if (tool == dtKeypool) {
      window_.CreateFromKeypool(surface, bandRect_);
    } else if (const ClassInfo* cls = GetClass(ToolClassName(tool))) {
      window_.CreateObject(surface, bandRect_, *cls);
    }
    // Unless the tool is locked, it reverts to select after one use.
    if (!window_.services_.ToolLocked()) window_.services_.SetTool(dtSelect);
  }
  if (moving_ || handle_ >= 0) window_.refreshInspector();
  if (moving_) moving_ = false;
  if (handle_ >= 0) handle_ = -1;
}

bool DesignMouse::MouseWheel(int delta) {
  if (delta == 0) return false;
  // A positive delta lowers zoom_ by one and a negative delta raises it; a zero delta is reported
  // as not handled.
  window_.SetZoom(delta > 0 ? window_.zoom_ - 1 : window_.zoom_ + 1);
  return true;
}

}  // namespace clavo::designer
