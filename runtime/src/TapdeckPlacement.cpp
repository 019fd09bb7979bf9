#include "clavo/runtime/TapdeckPlacement.h"

#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/runtime/Placement.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

using model::TControl;

namespace {

bool isClass(const model::TObject* o, std::string_view name) { return o && o->classInfo().inheritsFrom(name); }

// Region controls cut holes into the window: those on the container, on its
// panels and on the active pages of its page controls, in keyboard
// coordinates. `x` and `y` place the container's client origin there.
void addRegionHoles(const model::TWinControl& container, int64_t x, int64_t y, Region& holes) {
  for (TControl* child : container.controls()) {
    const int64_t left = x + child->Left(), top = y + child->Top();
    if (isClass(child, "TqnKBRegion")) {
      holes = holes.united(
          Region(Rect{model::clampToInt(left), model::clampToInt(top), model::clampToInt(left + child->Width()),
                      model::clampToInt(top + child->Height())}));
    } else if (auto* panel = dynamic_cast<model::TqnKBPanel*>(child)) {
      addRegionHoles(*panel, left, top, holes);
    } else if (auto* pc = dynamic_cast<model::TqnKBPageControl*>(child)) {
      if (model::TqnKBPage* page = pc->ActivePage())
        addRegionHoles(*page, left + page->Left(), top + page->Top(), holes);
    }
  }
}

}  // namespace

TapdeckPlacement::TapdeckPlacement(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services) {}

Rect TapdeckPlacement::GetVisibleRect() const {
  const Rect b = window_.bounds();
  return VisibleRect(shape_, b.width(), b.height());
}

void TapdeckPlacement::PlaceAtPosition(const std::optional<Rect>& workArea) {
  if (!s_.screens) return;
  const Rect b = window_.bounds();
  const Rect area = workArea ? *workArea : s_.screens->workAreaNearest(b);
  s_.ports.surface->setBounds(
      runtime::PlaceAtPosition(window_.Settings().Position(), b, GetVisibleRect(), area, s_.screens->virtualDesktop()));
}

Rect TapdeckPlacement::ClampToDesktop(int x, int y) const {
  const Rect b = window_.bounds();
  if (!s_.screens) return b.offsetBy(x - b.Left, y - b.Top);
  return runtime::ClampToDesktop(x, y, b, GetVisibleRect(), s_.screens->virtualDesktop());
}

void TapdeckPlacement::MoveTo(int x, int y) { s_.ports.surface->setBounds(ClampToDesktop(x, y)); }

std::optional<Rect> TapdeckPlacement::WorkAreaNow() const {
  if (!s_.screens) return std::nullopt;
  const Rect b = window_.bounds();
  return s_.screens->workAreaNearest(GetVisibleRect().offsetBy(b.Left, b.Top));
}

void TapdeckPlacement::PlaceOnStartMonitor(const std::optional<Point>& leftAt) {
  if (!s_.screens) return;
  const Rect area = leftAt ? s_.screens->workAreaNearest(GetVisibleRect().offsetBy(leftAt->X, leftAt->Y))
                           : s_.screens->primaryWorkArea();
  if (!area.isEmpty()) PlaceAtPosition(area);
}

void TapdeckPlacement::UpdateWindowRegion(std::optional<Rect> workArea) {
  const Rect b = window_.bounds();
  // The monitor is taken before the shape changes: the new visible part
  // may overlap another monitor more.
  if (!workArea) workArea = WorkAreaNow();
  Region holes;
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard()) addRegionHoles(*keyboard, 0, 0, holes);
  if (holes.isEmpty()) {
    shape_.reset();
    s_.ports.surface->setShape(nullptr);
  } else {
    // Holes reaching outside the window add nothing: the shape keeps to the
    // window, so the visible rectangle never grows past it.
    shape_ = Region(Rect{0, 0, b.width(), b.height()}).subtracted(holes);
    s_.ports.surface->setShape(&*shape_);
  }
  window_.Repaint();
  PlaceAtPosition(workArea);
}

void TapdeckPlacement::RunOverlay() {
  if (overlayUp_) return;
  // Polling, repeating and the keyboard's timer wait while the user picks
  // a place. Nobody waits for the pick: a client that asked for it has its
  // answer at once.
  overlayUp_ = true;
  window_.Timers().Pause();
  s_.ports.desktop->startPlacementOverlay([this](std::optional<Point> p) { PlacementChosen(p); });
}

void TapdeckPlacement::PlacementChosen(std::optional<Point> p) {
  if (!overlayUp_) return;
  overlayUp_ = false;
  if (p) {
    MoveTo(p->X, p->Y);
    window_.SetToTop();
  }
  window_.Timers().Resume();
  // The overlay took the activation; the window typed into gets it back.
  if (const uintptr_t target = window_.Timers().LastTargetWindow(); target != 0)
    s_.ports.desktop->activateWindow(target);
}

void TapdeckPlacement::FormMouseDown(TControl* sender, Point p) {
  // The window's background, the keyboard, its pages, panels and static
  // controls move the window; keys and regions never do.
  const bool hooked = !sender || sender == window_.Keyboard() || isClass(sender, "TqnKBStaticControl") ||
                      isClass(sender, "TqnKBPanel") || isClass(sender, "TqnKBPage");
  if (!hooked) return;
  const TapdeckSettings& settings = window_.Settings();
  if ((dragArmed_ && settings.MoveMode() == mmDrag) || settings.Position() == kpMoveable) {
    dragArmed_ = false;
    dragging_ = true;
    dragOrigin_ = p;
  }
}

void TapdeckPlacement::FormMouseMove(TControl*, Point p) {
  if (!dragging_) return;
  const Rect b = window_.bounds();
  MoveTo(b.Left + p.X - dragOrigin_.X, b.Top + p.Y - dragOrigin_.Y);
}

void TapdeckPlacement::FormMouseUp(TControl*, Point) { dragging_ = false; }

}  // namespace clavo::runtime
