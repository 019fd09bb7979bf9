#pragma once
// Routes the pointer of a root container to its controls the way a desktop
// does: the control under the pointer gets moves and enter/leave notices;
// the control a button went down on captures the pointer until the last
// button is released, receiving moves and the release even outside itself.
#include "clavo/model/controls/Control.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class ControlInput {
 public:
  explicit ControlInput(TWinControl& root) : root_(&root) {}

  // Coordinates are in the root's client area.
  void mouseDown(TMouseButton button, TShiftState shift, Point p);
  void mouseMove(TShiftState shift, Point p);
  void mouseUp(TMouseButton button, TShiftState shift, Point p);
  // The pointer left the root's window.
  void mouseLeftWindow();

  TControl* captured() const { return capture_.get(); }
  // The deepest visible, enabled control at a root point (the root itself
  // when no child is there), or nullptr outside the root.
  TControl* controlAt(Point p) const;

 private:
  void updateHover(Point p);
  static Point toClient(const TControl& c, Point rootPoint);
  static TShiftState buttonFlag(TMouseButton b);

  WeakRef<TWinControl> root_;
  WeakRef<TControl> capture_;
  WeakRef<TControl> hover_;
  TShiftState buttons_ = 0;
};

}  // namespace clavo::model
