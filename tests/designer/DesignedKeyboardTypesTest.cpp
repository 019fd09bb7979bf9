// A keyboard edited in the designer and saved runs in Tapdeck on a real X
// display: a key moved in the designer types at its new place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DesignerFixtures.h"
#include "KeyProbeWindow.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"

// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "TapdeckProcessFixture.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace clavo;
using clavo::x11::testing::eventually;

class DesignedKeyboardTypes : public runtime::testing::TapdeckProcessTest {};

TEST_F(DesignedKeyboardTypes, AKeyMovedInTheDesignerTypesInTapdeck) {
  const std::string saved = (dir_ / "designed.clavo").string();
  {
    designer::testing::FakeServices services;
    designer::KeyboardDocument doc(services, 100, 100);
    ASSERT_TRUE(model::LoadKeyboardFileDesigner(*doc.GetKeyboard(), EXAMPLE_KEYBOARD, &doc.Defaults()));
    doc.HookAll();
    auto* key = dynamic_cast<model::TControl*>(doc.GetKeyboard()->FindComponentDeep("KeyH"));
    ASSERT_NE(key, nullptr);
    doc.Selection().Select(key);
    for (int i = 0; i < 6; ++i) doc.Commands().KeyDown(designer::dkDown, 0);
    model::SaveKeyboardFile(*doc.GetKeyboard(), doc.Defaults(), saved);
  }
  // The runtime's reading of the saved file gives the key's new place.
  model::TqnKBKeyboard layout(nullptr);
  ASSERT_TRUE(model::LoadKeyboardFileRuntime(layout, saved));
  auto* key = dynamic_cast<model::TControl*>(layout.FindComponentDeep("KeyH"));
  ASSERT_NE(key, nullptr);

  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  launch({saved, "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  Point origin;
  ASSERT_TRUE(eventually([&] {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, tapdeck, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, tapdeck, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    origin = {x, y};
    return a.map_state == IsViewable && a.width == layout.sWidth() && origin == Point{0, 0};
  }));
  // Just above the moved key's lower edge, below where the key was.
  const Point o = key->OriginInRoot();
  const Point at{origin.X + o.X + key->Width() / 2, origin.Y + o.Y + key->Height() - 2};
  XTestFakeMotionEvent(display_, -1, at.X, at.Y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  std::string text;
  EXPECT_TRUE(eventually([&] {
    probe->drain(std::chrono::milliseconds(5));
    text.clear();
    for (const x11::ProbeKeyEvent& e : probe->events())
      if (e.press) text += e.text;
    return text == "h";
  })) << text;
}

}  // namespace
