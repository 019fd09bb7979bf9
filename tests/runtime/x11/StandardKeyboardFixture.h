#pragma once
// A test fixture that starts Tapdeck with the shipped standard keyboard on
// the test display and finds its controls on the screen, through the
// keyboard as the runtime reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "KeyProbeWindow.h"
#include "LegacyFiles.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/platform/Stream.h"

// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "TapdeckProcessFixture.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace clavo::runtime::testing {

class StandardKeyboardTest : public TapdeckProcessTest {
 protected:
  void SetUp() override {
    TapdeckProcessTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    model::RegisterKeyboardClasses();
    layout_ = std::make_unique<model::TqnKBKeyboard>(nullptr);
    layout_->LoadFromTextString(readFile(EXAMPLE_KEYBOARD));
  }

  // Starts Tapdeck with the standard keyboard in the upper left corner and
  // waits until it shows there; None when it does not.
  Window launchInUpperLeft(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {EXAMPLE_KEYBOARD, "-p1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    launch(args);
    const Window tapdeck = findTapdeck();
    return tapdeck != None && shownAtTopLeft(tapdeck) ? tapdeck : None;
  }

  Point windowOrigin(Window w) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // Whether the window comes up in the upper left corner with the layout's
  // width.
  bool shownAtTopLeft(Window tapdeck) {
    return eventually([&] {
      XWindowAttributes a{};
      XGetWindowAttributes(display_, tapdeck, &a);
      return a.map_state == IsViewable && a.width == layout_->sWidth() && windowOrigin(tapdeck) == Point{0, 0};
    });
  }

  // Whether the window comes up mapped with a size `fits` takes (width,
  // height in device pixels).
  bool shownWithSize(Window tapdeck, const std::function<bool(int, int)>& fits) {
    return eventually([&] {
      XWindowAttributes a{};
      XGetWindowAttributes(display_, tapdeck, &a);
      return a.map_state == IsViewable && fits(a.width, a.height);
    });
  }
  // Whether the window comes up mapped at the layout's size.
  bool shownAtLayoutSize(Window tapdeck) {
    return shownWithSize(tapdeck, [&](int w, int h) { return w == layout_->sWidth() && h == layout_->sHeight(); });
  }

  // The centre of a control of the layout, on the screen.
  Point keyCentre(Window tapdeck, const std::string& name) {
    auto* key = dynamic_cast<model::TControl*>(layout_->FindComponentDeep(name));
    EXPECT_NE(key, nullptr) << name;
    if (!key) return {};
    const Point o = key->OriginInRoot();
    const Point w = windowOrigin(tapdeck);
    return {w.X + o.X + key->Width() / 2, w.Y + o.Y + key->Height() / 2};
  }

  void click(Point p) {
    XTestFakeMotionEvent(display_, -1, p.X, p.Y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  // Presses the button at `from`, moves the pointer to `from` + `offset`
  // in ten steps and lets go there.
  void drag(Point from, Point offset, unsigned button = 1) {
    XTestFakeMotionEvent(display_, -1, from.X, from.Y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i)
      XTestFakeMotionEvent(display_, -1, from.X + offset.X * i / kSteps, from.Y + offset.Y * i / kSteps, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }

  // The toolkit takes clicks that queue up before it handles the first at
  // the last pointer position, so a click that types nothing is followed
  // only once the window shows its effect at `watch`.
  void clickAndWaitForChange(Point at, Point watch) {
    const unsigned long before = pixel(watch);
    click(at);
    EXPECT_TRUE(eventually([&] { return pixel(watch) != before; })) << at.X << "," << at.Y;
  }

  // A point on a key's frame, where its pressed and released looks differ.
  Point keyFrame(Window tapdeck, const std::string& name) {
    auto* key = dynamic_cast<model::TControl*>(layout_->FindComponentDeep(name));
    const Point o = key->OriginInRoot();
    const Point w = windowOrigin(tapdeck);
    return {w.X + o.X + 1, w.Y + o.Y + 1};
  }

  unsigned long pixel(Point p) { return screenPixel(p.X, p.Y); }

  static std::string typed(const x11::KeyProbeWindow& probe) {
    std::string text;
    for (const x11::ProbeKeyEvent& e : probe.events())
      if (e.press) text += e.text;
    return text;
  }

  // Waits until the probe has received `expected` as typed text.
  static bool typesExactly(x11::KeyProbeWindow& probe, const std::string& expected) {
    return eventually([&] {
      probe.drain(std::chrono::milliseconds(5));
      return typed(probe) == expected;
    });
  }

  // Whether the X server's lamp of that name ("Caps Lock", "Num Lock") is
  // lit.
  bool lockOn(const char* lamp) {
    Bool on = False;
    XkbGetNamedIndicator(display_, XInternAtom(display_, lamp, False), nullptr, &on, nullptr, nullptr);
    return on;
  }
  bool capsLockOn() { return lockOn("Caps Lock"); }

  // Taps the lock key until its lamp shows `on`.
  void setLock(const char* keysym, const char* lamp, bool on) {
    if (!display_ || lockOn(lamp) == on) return;
    KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(eventually([&] { return lockOn(lamp) == on; })) << keysym;
  }
  void setCapsLock(bool on) { setLock("Caps_Lock", "Caps Lock", on); }

  // The keyboard's Caps Lock lamp on the screen: a point inside it and the
  // colours it shows off and on.
  struct Lamp {
    Point centre;
    unsigned long off = 0, on = 0;
  };
  Lamp capsLamp(Window tapdeck) {
    auto* key = dynamic_cast<model::TControl*>(layout_->FindComponentDeep("KeyCapsLock"));
    auto* lamp = dynamic_cast<model::TControl*>(layout_->FindComponentDeep("CapsIndicator"));
    EXPECT_TRUE(key && lamp);
    if (!key || !lamp) return {};
    const Point w = windowOrigin(tapdeck);
    const Point k = key->OriginInRoot();
    // The lamp's off and on looks are labels filled with a colour of their
    // own, stored as $00BBGGRR.
    const auto shownColour = [&](const char* label) {
      auto* c = dynamic_cast<model::TControl*>(layout_->FindComponentDeep(label));
      EXPECT_NE(c, nullptr) << label;
      const uint32_t bgr = c ? uint32_t(c->GetColor()) : 0;
      return static_cast<unsigned long>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    };
    Lamp look{{w.X + k.X + lamp->Left() + lamp->Width() / 2, w.Y + k.Y + lamp->Top() + lamp->Height() / 2},
              shownColour("CapsIndicatorOff"),
              shownColour("CapsIndicatorOn")};
    EXPECT_NE(look.off, look.on);
    return look;
  }

  std::unique_ptr<model::TqnKBKeyboard> layout_;
};

}  // namespace clavo::runtime::testing
