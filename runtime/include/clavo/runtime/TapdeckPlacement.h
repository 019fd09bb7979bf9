#pragma once
// Where the runtime window stands: placed at its position on the work area,
// kept on the desktop, shaped by the keyboard's region controls, dragged by
// the pointer and placed by the click-to-place overlay.
#include <optional>

#include "clavo/model/controls/Control.h"
#include "clavo/platform/BandedRegion.h"
#include "clavo/platform/Geometry.h"

namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

class TapdeckPlacement {
 public:
  TapdeckPlacement(TfrmTapdeck& window, const TapdeckServices& services);

  // The part of the window the shape leaves visible (window coordinates).
  Rect GetVisibleRect() const;
  void PlaceAtPosition(const std::optional<Rect>& workArea = std::nullopt);
  Rect ClampToDesktop(int x, int y) const;
  void MoveTo(int x, int y);
  // The work area of the monitor the visible part of the window is on now;
  // nothing without monitors.
  std::optional<Rect> WorkAreaNow() const;
  // Shapes the window by the keyboard's region controls, repaints it and
  // places it again on `workArea`, by default the work area it was on
  // before.
  void UpdateWindowRegion(std::optional<Rect> workArea = std::nullopt);
  // Places the window at its position on the monitor a start shows it on:
  // the one where the window was left, its visible part at `leftAt` (the
  // stored Left and Top), else the primary monitor.
  void PlaceOnStartMonitor(const std::optional<Point>& leftAt);

  // Opens the click-to-place overlay; the timers wait while it is up.
  void RunOverlay();
  // The overlay closed: at the released point, or nothing (Esc). The
  // timers go on.
  void PlacementChosen(std::optional<Point> p);
  bool OverlayUp() const { return overlayUp_; }

  // --- pointer: Sender is the control under the pointer (captured while a
  // button is down), points in window coordinates ---
  void FormMouseDown(model::TControl* sender, Point windowPoint);
  void FormMouseMove(model::TControl* sender, Point windowPoint);
  void FormMouseUp(model::TControl* sender, Point windowPoint);
  bool DragArmed() const { return dragArmed_; }
  void SetDragArmed(bool value) { dragArmed_ = value; }
  bool Dragging() const { return dragging_; }

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  // The shape set by the last region update (window coordinates).
  std::optional<Region> shape_;
  bool overlayUp_ = false;
  bool dragArmed_ = false;
  bool dragging_ = false;
  Point dragOrigin_;
};

}  // namespace clavo::runtime
