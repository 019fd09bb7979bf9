#pragma once
// The base of the windowless controls of a keyboard (keys, regions,
// indicators, labels, images): a zoom factor over stored, unscaled geometry,
// the five pointer events, and painting into a given rectangle so that an
// owner can paint its captions.
#include <memory>
#include <string_view>

#include "clavo/model/controls/Control.h"
#include "clavo/model/core/Method.h"
#include "clavo/model/keyboard/DesignHost.h"
#include "clavo/model/keyboard/PointerEvents.h"
#include "clavo/model/keyboard/ScaledGeometry.h"

namespace clavo::model {

class TqnKBKeyboard;

class TqnKBControl : public PointerEvents<ScaledGeometry<TGraphicControl>> {
  CLAVO_CLASS()
 public:
  explicit TqnKBControl(TComponent* owner);

  // Rescales the bounds; values outside 1..8 and the current one do nothing.
  virtual void SetScale(int scale);
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);


  // The keyboard found along the owner chain (captions have no parent, but
  // their key or indicator is owned by the keyboard), or nullptr.
  TqnKBKeyboard* GetKeyboard() const override;
  virtual TComponent* FindComponentDeep(std::string_view name) const;
  // Draws the control into r (client coordinates of the canvas's owner).
  virtual void PaintTo(Canvas& canvas, const Rect& r);
  // Proportional scaling (multiplier / divisor) of the bounds.
  virtual void ChangeScale(int multiplier, int divisor);

  void Paint(Canvas& canvas) override;
  void Assign(const TPersistent& source) override;
  // In design state: the grab handles of the client area at its current
  // size (so they are right whenever the object took the state); empty
  // outside it.
  GrabHandleRects GrabHandles() const;

 private:
  bool transparent_ = false;
};

// A point in a control's client coordinates converted to an ancestor's
// client coordinates (the control's parent when ancestor is null). A null
// control gives (0, 0). Fails with "Control '%s' has no parent window" or
// "Parent given is not a parent of '%s'".
Point ClientToParent(const TControl* control, Point point, const TWinControl* ancestor);

}  // namespace clavo::model
