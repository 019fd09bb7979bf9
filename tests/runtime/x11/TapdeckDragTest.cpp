// Moving Tapdeck by dragging, with real pointer input through the window
// manager: a Moveable keyboard follows every drag on its background, a drag
// armed by the Move key moves it once, a press on a key types and never
// moves the window, scripts see the pointer move while a button is held,
// and the window manager's own resizing leaves the keyboard's size alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

class TapdeckDrag : public runtime::testing::StandardKeyboardTest {
 protected:
  // Starts Tapdeck with the standard keyboard and the arguments, and waits
  // until the window shows with the keyboard's size and the window manager
  // has caught up with it. None when it does not.
  Window launchShown(std::vector<std::string> args) {
    args.insert(args.begin(), EXAMPLE_KEYBOARD);
    launch(args);
    const Window tapdeck = findTapdeck();
    if (tapdeck == None) return None;
    return shownAtLayoutSize(tapdeck) && runtime::testing::windowManagerCaughtUp(display_) ? tapdeck : None;
  }

  // An offset that keeps the window inside the screen: towards its middle.
  Point offsetTowardsTheMiddle(Window tapdeck) {
    const Rect g = geometry(tapdeck);
    const int spareX = DisplayWidth(display_, DefaultScreen(display_)) - g.w;
    const int spareY = DisplayHeight(display_, DefaultScreen(display_)) - g.h;
    return {g.x < spareX / 2 ? 120 : -120, g.y < spareY / 2 ? 70 : -70};
  }

  // Whether the window comes to rest at `expected` (within 2 pixels).
  bool comesTo(Window tapdeck, Point expected) {
    return eventually([&] {
      const Point at = windowOrigin(tapdeck);
      return std::abs(at.X - expected.X) <= 2 && std::abs(at.Y - expected.Y) <= 2;
    });
  }

  // A point of the keyboard's background, on the screen.
  Point background(Window tapdeck) {
    const Point o = windowOrigin(tapdeck);
    return {o.X + 2, o.Y + 2};
  }

  static Point plus(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
};

TEST_F(TapdeckDrag, AMoveableKeyboardFollowsEveryDragOnItsBackground) {
  const Window tapdeck = launchShown({"-p6"});
  ASSERT_NE(tapdeck, None);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Point start = windowOrigin(tapdeck);
    const Point offset = offsetTowardsTheMiddle(tapdeck);
    drag(background(tapdeck), offset);
    EXPECT_TRUE(comesTo(tapdeck, plus(start, offset)))
        << "at " << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y << ", expected "
        << plus(start, offset).X << "," << plus(start, offset).Y;
  }
}

TEST_F(TapdeckDrag, TheMoveKeyArmsOneDrag) {
  const Window tapdeck = launchShown({"-p1"});
  ASSERT_NE(tapdeck, None);
  // The click and the drag follow each other at once, as a tool's do.
  click(keyCentre(tapdeck, "MoveKey"));
  const Point start = windowOrigin(tapdeck);
  const Point offset{150, 90};
  drag(background(tapdeck), offset);
  ASSERT_TRUE(comesTo(tapdeck, plus(start, offset)))
      << "at " << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y;

  // The drag was armed once: the next one leaves the window where it is.
  drag(background(tapdeck), offset);
  ASSERT_TRUE(runtime::testing::windowManagerCaughtUp(display_));
  EXPECT_FALSE(eventually([&] { return windowOrigin(tapdeck) != plus(start, offset); }, std::chrono::milliseconds(500)))
      << "at " << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y;
}

TEST_F(TapdeckDrag, APressOnAKeyOfAMoveableKeyboardTypesAndNeverMovesIt) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchShown({"-p6"});
  ASSERT_NE(tapdeck, None);
  const Point start = windowOrigin(tapdeck);

  // A click types its key once; so does a drag that starts on a key (the
  // letters repeat, and type when pressed). Neither moves the window.
  click(keyCentre(tapdeck, "KeyA"));
  EXPECT_TRUE(typesExactly(*probe, "a")) << typed(*probe);
  drag(keyCentre(tapdeck, "KeyS"), offsetTowardsTheMiddle(tapdeck));
  click(keyCentre(tapdeck, "KeyD"));
  EXPECT_TRUE(typesExactly(*probe, "asd")) << typed(*probe);
  EXPECT_EQ(windowOrigin(tapdeck), start);
}

TEST_F(TapdeckDrag, ScriptsSeeThePointerMoveWhileAButtonIsHeld) {
  // A red keyboard that turns blue when the pointer moves over it with the
  // left button down.
  const std::string file = (dir_ / "moves.kbt").string();
  std::ofstream(file) << "object Moves: TqnKBKeyboard\n"
                         "  sHeight = 90\n  sWidth = 300\n  Color = 255\n"
                         "  OnButtonDown = Down\n  OnButtonUp = Up\n  OnPointerMove = Moved\n"
                         "  ScriptLanguage = 'VBScript'\n"
                         "  KeyboardScript.Strings = (\n"
                         "    'Dim held'\n"
                         "    'Sub Down(Sender, X, Y)'\n    '  held = True'\n    'End Sub'\n"
                         "    'Sub Up(Sender, X, Y)'\n    '  held = False'\n    'End Sub'\n"
                         "    'Sub Moved(Sender, X, Y)'\n    '  If held Then Sender.Color = 16711680'\n    'End Sub')\n"
                         "end\n";
  launch({file, "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(eventually([&] { return geometry(tapdeck).w == 300 && pixel({150, 45}) == 0xFF0000; }))
      << std::hex << pixel({150, 45});
  // Moves without a button change nothing.
  XTestFakeMotionEvent(display_, -1, 100, 45, CurrentTime);
  XTestFakeMotionEvent(display_, -1, 120, 45, CurrentTime);
  XSync(display_, False);
  ASSERT_TRUE(runtime::testing::windowManagerCaughtUp(display_));
  EXPECT_EQ(pixel({150, 45}), 0xFF0000u);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeMotionEvent(display_, -1, 140, 50, CurrentTime);
  XSync(display_, False);
  EXPECT_TRUE(eventually([&] { return pixel({150, 45}) == 0x0000FF; })) << std::hex << pixel({150, 45});
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

TEST_F(TapdeckDrag, TheWindowManagerKeepsTheKeyboardsSize) {
  const Window tapdeck = launchShown({"-p3"});
  ASSERT_NE(tapdeck, None);
  const Rect before = geometry(tapdeck);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, tapdeck, &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, before.w);
  EXPECT_EQ(hints.max_width, before.w);
  EXPECT_EQ(hints.min_height, before.h);
  EXPECT_EQ(hints.max_height, before.h);

  // Alt with the right button dragged from near a corner resizes a window
  // under openbox, smaller and larger.
  const KeyCode alt = XKeysymToKeycode(display_, XK_Alt_L);
  for (const Point offset : {Point{-200, -100}, Point{150, 80}}) {
    XTestFakeKeyEvent(display_, alt, True, CurrentTime);
    drag({before.x + before.w - 10, before.y + before.h - 10}, offset, 3);
    XTestFakeKeyEvent(display_, alt, False, CurrentTime);
    XSync(display_, False);
  }
  ASSERT_TRUE(runtime::testing::windowManagerCaughtUp(display_));
  EXPECT_FALSE(eventually(
      [&] {
        const Rect g = geometry(tapdeck);
        return g.w != before.w || g.h != before.h;
      },
      std::chrono::milliseconds(500)))
      << geometry(tapdeck).w << "x" << geometry(tapdeck).h;
}

}  // namespace
