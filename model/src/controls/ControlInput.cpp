/*
 * Routes mouse button and movement events either to the control under the pointer or to the
 * control holding capture, and keeps hover, capture and pressed-button state between calls.
 * controlAt walks from the root down through nested containers. updateHover sends leave before
 * enter whenever the hovered control changes. mouseDown captures the hit control if nothing is
 * captured yet, and mouseUp releases capture once no tracked button is still down. Each event is
 * converted to the target's client coordinates, and the accumulated button flags are ORed into its
 * shift state.
 */
#include "clavo/model/controls/ControlInput.h"

namespace clavo::model {

TShiftState ControlInput::buttonFlag(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft:
      return ssLeft;
    case TMouseButton::mbRight:
      return ssRight;
    case TMouseButton::mbMiddle:
      return ssMiddle;
  }
  return 0;
}

Point ControlInput::toClient(const TControl& c, Point p) {
  Point o = c.OriginInRoot();
  return {saturatedSum(p.X, -static_cast<long long>(o.X)), saturatedSum(p.Y, -static_cast<long long>(o.Y))};
}

// Descent stops at a disabled child, so the nearest enabled ancestor, possibly the root, gets the
// event. Each step subtracts the child's Left/Top, which keeps local relative to the current
// container.
TControl* ControlInput::controlAt(Point p) const {
  TWinControl* root = root_.get();
  if (!root || !root->Visible() || !root->ClientRect().contains(p)) return nullptr;
  TControl* found = root;
  TWinControl* container = root;
  Point local = p;
  for (;;) {
    TControl* child = container->ControlAtPos(local);
    if (!child || !child->Enabled()) break;
    found = child;
    local = {saturatedSum(local.X, -static_cast<long long>(child->Left())),
             saturatedSum(local.Y, -static_cast<long long>(child->Top()))};
    auto* w = dynamic_cast<TWinControl*>(child);
    if (!w) break;
    container = w;
  }
  return found;
}

void ControlInput::updateHover(Point p) {
  TControl* now = controlAt(p);
  TControl* before = hover_.get();
  if (now == before) return;
  hover_ = now;
  if (before) before->MouseLeave();
  // The leave handler may have destroyed the new control.
  if (TControl* c = hover_.get()) c->MouseEnter();
}

void ControlInput::mouseDown(TMouseButton button, TShiftState shift, Point p) {
  updateHover(p);
  TControl* target = capture_.get();
  if (!target) {
    target = controlAt(p);
    capture_ = target;
  }
  buttons_ |= buttonFlag(button);
  if (!target) return;
  Point c = toClient(*target, p);
  target->MouseDown(button, shift | buttons_, c.X, c.Y);
}

void ControlInput::mouseMove(TShiftState shift, Point p) {
  updateHover(p);
  TControl* target = capture_ ? capture_.get() : hover_.get();
  if (!target) return;
  Point c = toClient(*target, p);
  target->MouseMove(shift | buttons_, c.X, c.Y);
}

void ControlInput::mouseUp(TMouseButton button, TShiftState shift, Point p) {
  TControl* target = capture_ ? capture_.get() : controlAt(p);
  buttons_ &= ~buttonFlag(button);
  // Capture ends only when every tracked button is up. For example, releasing left while right is
  // held keeps the drag target.
  if (buttons_ == 0) capture_ = nullptr;
  if (target) {
    Point c = toClient(*target, p);
    target->MouseUp(button, shift | buttons_, c.X, c.Y);
  }
  updateHover(p);
}

void ControlInput::mouseLeftWindow() {
  if (capture_) return;  // a captured drag keeps its control
  TControl* before = hover_.get();
  hover_ = nullptr;
  if (before) before->MouseLeave();
}

}  // namespace clavo::model
