#pragma once
// The mouse tools of a design window: selecting by click and rubber band,
// creating with the current tool in a drawn band, moving the selection and
// resizing an object by its handles on the grid, the hover cursor and the
// wheel's zoom. The window widget feeds it events in root coordinates and
// paints the band it reports.
#include <optional>

#include "clavo/model/controls/Control.h"
#include "clavo/platform/Geometry.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBSurface;
}

namespace clavo::designer {

class DesignSurface;

class DesignMouse {
 public:
  explicit DesignMouse(DesignSurface& window) : window_(window) {}
  DesignMouse(const DesignMouse&) = delete;
  DesignMouse& operator=(const DesignMouse&) = delete;

  // ---- events, in root coordinates ----
  void MouseDown(model::TMouseButton button, model::TShiftState shift, Point rootPoint);
  void MouseMove(model::TShiftState shift, Point rootPoint);
  void MouseUp(model::TMouseButton button, model::TShiftState shift, Point rootPoint);
  // Answers handled (always, except for a zero delta).
  bool MouseWheel(int delta);
  // The object's hooks, in its client coordinates.
  void ObjectMouseDown(model::TControl* object, model::TMouseButton button, model::TShiftState shift, int x, int y);
  void ObjectMouseMove(model::TControl* object, model::TShiftState shift, int x, int y);
  void ObjectMouseUp(model::TControl* object, model::TMouseButton button, model::TShiftState shift, int x, int y);
  // The cursor number to show at a root point.
  int CursorAt(Point rootPoint) const;

  // The rubber band while it is drawn: in root coordinates, and its colour.
  std::optional<Rect> BandInRoot() const;
  Color BandColor() const { return bandColor_; }

 private:
  // The grab handle of the object under a point of its client area (and its
  // sizing cursor set), or -1.
  int hitHandle(model::TControl* object, Point point);
  model::TControl* controlAtRoot(Point rootPoint) const;
  // Drops the drag under way (its band, move or resize) and the capture.
  void endGesture();
  Point toClient(const model::TControl& c, Point rootPoint) const;
  bool snapping(const model::TControl* object, int& cw, int& ch) const;
  Point quantise(const model::TControl* object, Point p, int& thrX, int& thrY);

  DesignSurface& window_;
  bool rubberBand_ = false;
  bool moving_ = false;
  bool moveStarted_ = false;
  int handle_ = -1;
  Color bandColor_ = 0;
  bool undoTaken_ = false;
  Point start_{0, 0};
  Rect bandRect_{0, 0, 0, 0};
  bool bandDrawn_ = false;
  WeakRef<model::TControl> bandObject_;
  WeakRef<model::TControl> capture_;
};

}  // namespace clavo::designer
