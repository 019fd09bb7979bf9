#pragma once
// The five pointer events that scripts bind to, shared by the windowed
// surfaces and the windowless controls: each fires after the control's own
// handling, the button events for the left button only. Under a keyboard
// whose host keeps script bindings, the bound events travel in streams as
// identifier properties, read back into the host.
#include "clavo/model/controls/Control.h"
#include "clavo/model/core/Method.h"
#include "clavo/model/keyboard/EventBindingHost.h"

namespace clavo::model {

template <class Base>
class PointerEvents : public Base {
 public:
  using Base::Base;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    Base::MouseDown(button, shift, x, y);
    if (button == TMouseButton::mbLeft) OnButtonDown(this, x, y);
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    Base::MouseMove(shift, x, y);
    OnPointerMove(this, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    Base::MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbLeft) OnButtonUp(this, x, y);
  }
  void MouseEnter() override {
    Base::MouseEnter();
    OnMouseEnter(this);
  }
  void MouseLeave() override {
    Base::MouseLeave();
    OnMouseLeave(this);
  }

  // The keyboard whose host keeps the bindings, or nullptr.
  virtual TqnKBKeyboard* GetKeyboard() const = 0;
  void DefineProperties(TFiler& filer) override {
    Base::DefineProperties(filer);
    DefineBoundEvents(GetKeyboard(), *this, filer);
  }
  void ReadState(TReader& reader) override {
    EventReadScope events(reader, EventBindingHostReading(GetKeyboard(), reader), this);
    Base::ReadState(reader);
  }

  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnMouseEnter;
  TPosEvent OnPointerMove;
  TPosEvent OnButtonDown;
  TPosEvent OnButtonUp;
};

}  // namespace clavo::model
