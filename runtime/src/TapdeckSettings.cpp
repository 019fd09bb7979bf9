/*
 * Holds the window's settings that do more than store a value: opacity, run permission, wait,
 * position and the window's edges, with page selection handed to the keyboard. Setters for
 * opacity, position and edges act at once through the surface port and the window's placement, so
 * a put moves or repaints the window straight away.
 */
#include "clavo/runtime/TapdeckSettings.h"

#include <algorithm>

#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

TapdeckSettings::TapdeckSettings(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services) {}

int TapdeckSettings::Blend() const { return alpha_; }

void TapdeckSettings::SetBlend(int value) {
  // Values above 255 become 255; lower ones keep their low byte only, so -1 gives 255 and -10
  // gives 246.
  alpha_ = value > 255 ? 255 : uint8_t(value & 0xFF);
  s_.ports.surface->setOpacity(alpha_);
  window_.Repaint();
}

bool TapdeckSettings::AllowExecute() const { return storedAllowExecute_; }

// The working flag and the stored one take the same value; the getter reports the stored one.
void TapdeckSettings::SetAllowExecute(bool value) { allowExecute_ = storedAllowExecute_ = value; }

uint32_t TapdeckSettings::Wait() const { return wait_; }

void TapdeckSettings::SetWait(uint32_t value) { wait_ = std::min(value, TfrmTapdeck::kMaxWait); }

uint8_t TapdeckSettings::Position() const { return position_; }

// The window is placed for the new position first. Only kpAnywhere goes on: in click mode the
// placement overlay runs, and a change from kpMoveable returns the position to kpMoveable
// afterwards; in other modes dragging is armed instead.
void TapdeckSettings::SetPosition(uint8_t value) {
  const uint8_t old = position_;
  position_ = value;
  TapdeckPlacement& placement = window_.Placement();
  placement.PlaceAtPosition();
  if (position_ != kpAnywhere) return;
  if (fields_.MoveMode == mmClick) {
    placement.RunOverlay();
    if (old == kpMoveable) position_ = kpMoveable;
  } else {
    placement.SetDragArmed(true);
  }
}

int TapdeckSettings::Left() const { return window_.bounds().Left; }
int TapdeckSettings::Top() const { return window_.bounds().Top; }

// Only the left edge moves; width and height stay.
void TapdeckSettings::SetLeft(int value) {
  Rect b = window_.bounds();
  s_.ports.surface->setBounds(b.offsetBy(value - b.Left, 0));
}

void TapdeckSettings::SetTop(int value) {
  Rect b = window_.bounds();
  s_.ports.surface->setBounds(b.offsetBy(0, value - b.Top));
}

int TapdeckSettings::PageIndex() const {
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  return keyboard ? keyboard->GetActivePageIndex() : -1;
}
void TapdeckSettings::SetPageIndex(int value) {
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard()) keyboard->SetActivePageIndex(value);
}
std::string TapdeckSettings::PageName() const {
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  return keyboard ? keyboard->GetActivePageName() : std::string();
}
void TapdeckSettings::SetPageName(const std::string& value) {
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard()) keyboard->SetActivePageName(value);
}

void TapdeckSettings::SetDragArmed(bool value) { window_.Placement().SetDragArmed(value); }

}  // namespace clavo::runtime
