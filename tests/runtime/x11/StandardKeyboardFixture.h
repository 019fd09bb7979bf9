#pragma once
// A test fixture that starts Tapdeck with the shipped standard keyboard on
// the test display and finds its controls on the screen, through the
// keyboard as the runtime reads it.
#include <gtest/gtest.h>

#include <chrono>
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

  std::unique_ptr<model::TqnKBKeyboard> layout_;
};

}  // namespace clavo::runtime::testing
