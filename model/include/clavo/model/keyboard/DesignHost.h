#pragma once
// What the keyboard model knows of design windows. Objects a design window
// holds are in design state (TComponent::Designing): they show grab handles
// and design placeholders, press, latch and send nothing on a click, drive
// no timer and keep no page history. The design window that shows a root
// surface is reached through the root's window host (ControlHost) as a
// DesignHost.
#include <array>

#include "clavo/platform/Geometry.h"

namespace clavo {
class Canvas;
}

namespace clavo::model {

class TComponent;
class TControl;

// The eight grab handles of an object, in client coordinates: 0 top-left,
// 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom,
// 7 bottom-right; 5 by 5 pixels.
constexpr int kGrabHandleSize = 5;
using GrabHandleRects = std::array<Rect, 8>;
GrabHandleRects LayoutGrabHandles(int width, int height);

// The design window of a root surface, as the model sees it.
class DesignHost {
 public:
  virtual ~DesignHost() = default;
  virtual bool IsDesignSelected(const TComponent* object) const = 0;
  virtual int DesignSelectionCount() const = 0;
  // A keyboard window (not a caption editor or the keypool).
  virtual bool IsKeyboardWindow() const = 0;
  // A surface of a keyboard window changed its size (the inspector shows
  // the new size when it shows the surface).
  virtual void SurfaceResized(TComponent* surface) {}
  // A caption editor: the key or indicator whose captions it edits, through
  // which the edited captions find their keyboard; nullptr elsewhere.
  virtual TControl* CaptionEditedObject() const { return nullptr; }
};

// The design window showing the control's root container, or nullptr.
DesignHost* DesignHostOf(const TControl& control);

// Paints the handles when the object, in design state, is selected in its
// design window: clBtnText while it is the only selected object, else
// clBtnShadow.
void PaintGrabHandles(Canvas& canvas, const TControl& object, const GrabHandleRects& handles);

}  // namespace clavo::model
