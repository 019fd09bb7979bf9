// Tapdeck with the shipped standard keyboard on a real X display: pointer
// clicks on its keys type into the focused client, a latched Shift gives
// capitals, Caps Lock lights the keyboard's indicator, and the page and back
// keys switch pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SavedLayout.h"
#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

class TapdeckTyping : public runtime::testing::StandardKeyboardTest {
 protected:
  void TearDown() override {
    setCapsLock(false);
    StandardKeyboardTest::TearDown();
  }
};

TEST_F(TapdeckTyping, ClicksTypeIntoTheFocusedClientAndPagesSwitch) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);

  // One key at a time, each waited for, so no click lands while the window
  // is still busy starting.
  const std::vector<std::pair<const char*, const char*>> strokes = {
      {"KeyLeftShift", ""}, {"KeyH", "H"},   {"KeyE", "He"},          {"KeyL", "Hel"},          {"KeyL", "Hell"},
      {"KeyO", "Hello"},    {"KeyComma", "Hello,"}, {"KeySpace", "Hello, "}, {"KeyLeftShift", "Hello, "},
      {"KeyW", "Hello, W"}, {"KeyO", "Hello, Wo"}, {"KeyR", "Hello, Wor"}, {"KeyL", "Hello, Worl"},
      {"KeyD", "Hello, World"}, {"KeyLeftShift", "Hello, World"}, {"Key1", "Hello, World!"}};
  for (const auto& stroke : strokes) {
    const std::string expected = stroke.second;
    if (expected == typed(*probe)) {
      // Shift types nothing: wait for its latch to show.
      clickAndWaitForChange(keyCentre(tapdeck, stroke.first), keyFrame(tapdeck, stroke.first));
      continue;
    }
    click(keyCentre(tapdeck, stroke.first));
    EXPECT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typed(*probe) == expected;
    })) << stroke.first << ": " << typed(*probe);
  }

  // The page key shows the numbers and symbols page, the back key the main
  // page again: each key types only while its page is shown.
  probe->clear();
  // The main page's logo gives way to plain page background.
  clickAndWaitForChange(keyCentre(tapdeck, "NumbersKey"), keyCentre(tapdeck, "Logo"));
  click(keyCentre(tapdeck, "SymKey1"));
  EXPECT_TRUE(eventually([&] {
    probe->drain(std::chrono::milliseconds(5));
    return typed(*probe) == "!";
  })) << typed(*probe);
  clickAndWaitForChange(keyCentre(tapdeck, "BackKey"), keyCentre(tapdeck, "Logo"));
  click(keyCentre(tapdeck, "KeyA"));
  EXPECT_TRUE(eventually([&] {
    probe->drain(std::chrono::milliseconds(5));
    return typed(*probe) == "!a";
  })) << typed(*probe);
}

TEST_F(TapdeckTyping, TheNumbersPageTypesDigitsAndPointWithNumLockOff) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  setLock("Num_Lock", "Num Lock", false);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  clickAndWaitForChange(keyCentre(tapdeck, "NumbersKey"), keyCentre(tapdeck, "Logo"));
  std::string expected;
  for (const char* key : {"NumKey7", "NumKey8", "NumKey9", "NumKey4", "NumKey5", "NumKey6", "NumKey1", "NumKey2",
                          "NumKey3", "NumKey0", "NumKeyDecimal"}) {
    click(keyCentre(tapdeck, key));
    expected += key == std::string("NumKeyDecimal") ? "." : std::string(1, key[6]);
    // A key that types something else fails at once, not at every key.
    ASSERT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typed(*probe) == expected;
    })) << key << ": " << typed(*probe);
  }
  EXPECT_FALSE(lockOn("Num Lock"));
}

TEST_F(TapdeckTyping, CapsLockLightsTheIndicator) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  setCapsLock(false);
  launch({EXAMPLE_KEYBOARD, "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  const Lamp lamp = capsLamp(tapdeck);
  // Painted with the lamp off first: a click before that would leave
  // nothing to compare with.
  ASSERT_TRUE(eventually([&] { return pixel(lamp.centre) == lamp.off; })) << std::hex << pixel(lamp.centre);

  click(keyCentre(tapdeck, "KeyCapsLock"));
  EXPECT_TRUE(eventually([&] { return capsLockOn(); }));
  EXPECT_TRUE(eventually([&] { return pixel(lamp.centre) == lamp.on; })) << std::hex << pixel(lamp.centre);
}

// A punctuation key types what the X server's layout puts at its place, and
// with Shift latched that key's shifted character, as the physical key
// does; the layout is put back after.
TEST_F(TapdeckTyping, ThePunctuationKeysFollowTheLayoutAndTheLatchedShift) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  const Point shiftFrame = keyFrame(tapdeck, "KeyLeftShift");
  const auto typedKeysyms = [&] {
    std::vector<unsigned long> syms;
    for (const x11::ProbeKeyEvent& e : probe->events())
      if (e.press && !IsModifierKey(e.keysym)) syms.push_back(e.keysym);
    return syms;
  };
  struct Case {
    const char* layout;
    std::vector<unsigned long> typed;  // the key, then the key with Shift latched
  } cases[] = {{"de", {XK_udiaeresis, XK_Udiaeresis}}, {"us", {XK_bracketleft, XK_braceleft}}};
  x11::testing::SavedLayout saved;
  ASSERT_TRUE(saved.saved()) << "setxkbmap cannot read the layout";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_TRUE(x11::testing::SavedLayout::run(std::string("setxkbmap -layout ") + c.layout));
    probe->drain(std::chrono::milliseconds(50));
    probe->clear();
    click(keyCentre(tapdeck, "KeyLeftBracket"));
    EXPECT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typedKeysyms().size() == 1;
    }));
    const unsigned long unlatched = pixel(shiftFrame);
    clickAndWaitForChange(keyCentre(tapdeck, "KeyLeftShift"), shiftFrame);
    click(keyCentre(tapdeck, "KeyLeftBracket"));
    EXPECT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typedKeysyms().size() == 2;
    }));
    EXPECT_EQ(typedKeysyms(), c.typed);
    // The Shift lets go after the key it latched for.
    EXPECT_TRUE(eventually([&] { return pixel(shiftFrame) == unlatched; }));
  }
}

}  // namespace

// Keyboard files of versions 2.x and 1.x open in Tapdeck: the window shows
// the converted keyboard (a 1.x file of one page shows that page) and its
// keys type.
TEST_F(TapdeckTyping, OldKeyboardFilesShowAndType) {
  using namespace legacy;
  V2Key h, i;
  h.records = Stroke('H');
  h.control = {0, 0, 100, 60, {}};
  i.records = Stroke('I');
  i.control = {100, 0, 100, 60, {}};
  V2Page page;
  page.name = "Main";
  page.objects = {h, i};
  V2File v2;
  v2.width = 200;
  v2.height = 60;
  v2.objects = {page};

  V1Key o, k;
  o.strokes = {{'O'}};
  o.rows = o.columns = 2;
  k = o;
  k.strokes = {{'K', true}};
  k.column = 2;
  V1Page grid;
  grid.gridWidth = grid.gridHeight = 50;
  grid.keys = {o, k};
  V1File v1;
  v1.width = 200;
  v1.height = 100;
  v1.pages = {grid};

  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  struct Case {
    const char* file;
    std::string bytes;
    std::vector<const char*> keys;
    const char* typed;
  };
  const Case cases[] = {{"old.kb2", Write(v2), {"Key1", "Key2"}, "hi"},
                        {"old.kb1", Write(v1), {"Key1", "Key2"}, "oK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir_ / c.file).string();
    writeFileAtomic(path, c.bytes);
    layout_ = std::make_unique<model::TqnKBKeyboard>(nullptr);
    model::ReadKeyboardFileRuntime(*layout_, path, c.bytes);
    probe->clear();
    launch({path, "-p1"});
    const Window tapdeck = findTapdeck();
    ASSERT_NE(tapdeck, None);
    ASSERT_TRUE(shownAtTopLeft(tapdeck));
    std::string expected;
    for (const char* key : c.keys) {
      expected += c.typed[expected.size()];
      click(keyCentre(tapdeck, key));
      EXPECT_TRUE(eventually([&] {
        probe->drain(std::chrono::milliseconds(5));
        return typed(*probe) == expected;
      })) << key << ": " << typed(*probe);
    }
    stop();
  }
}

namespace {

// A repeating key sends its press when the button goes down and its release
// when it comes up. Ended in between, with the button still down or with
// its release not yet handled (the program stopped meanwhile, as a loaded
// machine may leave it for a while), the program lets the key up: the X
// server keeps no key down to repeat into the next client or to swallow
// that key's next press.
TEST_F(TapdeckTyping, AKeyHeldWhenTheProgramEndsComesUp) {
  for (const bool stoppedBeforeTheRelease : {false, true}) {
    SCOPED_TRACE(stoppedBeforeTheRelease ? "the button let go while the program is stopped" : "the button down");
    auto probe = x11::KeyProbeWindow::open();
    ASSERT_TRUE(probe);
    const Window tapdeck = launchInUpperLeft();
    ASSERT_NE(tapdeck, None);
    const Point p = keyCentre(tapdeck, "KeyA");
    XTestFakeMotionEvent(display_, -1, p.X, p.Y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(probe->waitForKeyEvents(1, std::chrono::seconds(60)));
    ASSERT_EQ(typed(*probe), "a");

    if (stoppedBeforeTheRelease) {
      kill(pid_, SIGSTOP);
      ASSERT_TRUE(eventually([&] { return processState(pid_) == 'T'; }));
      XTestFakeButtonEvent(display_, 1, False, CurrentTime);
      XSync(display_, False);
    }
    stop();
    if (!stoppedBeforeTheRelease) {
      XTestFakeButtonEvent(display_, 1, False, CurrentTime);
      XSync(display_, False);
    }
    // The server handles the program's last releases soon after it ended.
    EXPECT_TRUE(eventually([&] { return x11::testing::heldInput(display_).empty(); }))
        << "still down: " << x11::testing::heldInput(display_);
    EXPECT_TRUE(probe->drain(std::chrono::milliseconds(200)));
    ASSERT_FALSE(probe->events().empty());
    EXPECT_FALSE(probe->events().back().press) << typed(*probe);
  }
}

// Automation tools click faster than a hand: five clicks on five keys with
// no pause in between each type their own key.
TEST_F(TapdeckTyping, ClicksInQuickSuccessionTypeTheirOwnKeys) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  // One click waited for: the window is up and handles clicks.
  click(keyCentre(tapdeck, "KeyA"));
  ASSERT_TRUE(eventually([&] {
    probe->drain(std::chrono::milliseconds(5));
    return typed(*probe) == "a";
  })) << typed(*probe);

  for (const char* key : {"KeyQ", "KeyW", "KeyE", "KeyR", "KeyT"}) {
    const Point p = keyCentre(tapdeck, key);
    XTestFakeMotionEvent(display_, -1, p.X, p.Y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  }
  XSync(display_, False);
  EXPECT_TRUE(eventually([&] {
    probe->drain(std::chrono::milliseconds(5));
    return typed(*probe).size() >= 6;
  }));
  EXPECT_EQ(typed(*probe), "aqwert");
}

}  // namespace
