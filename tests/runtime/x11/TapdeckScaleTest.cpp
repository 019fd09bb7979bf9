// Tapdeck on a scaled screen, with real pointer input through the window
// manager: under each way the toolkit scales (its own factor, integer and
// fractional, a factor for the screen, and the X resources' Xft.dpi) a
// click types the key drawn under the pointer and a drag of a Moveable
// keyboard moves it by the pointer's offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "DisplayOfItsOwn.h"
#include "Scalings.h"
#include "ScreenPicture.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

using runtime::testing::kScalings;
using runtime::testing::Scaling;

class TapdeckScaled : public runtime::testing::StandardKeyboardTest {
 protected:
  void SetUp() override {
    StandardKeyboardTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    own_ = runtime::testing::DisplayOfItsOwn::startSessionFor(display_, dir_, runtime::testing::kScaledScreen);
    ASSERT_TRUE(own_) << "no X server with a window manager of the test's own";
  }

  // Starts Tapdeck with the standard keyboard, scaled, and waits until it
  // shows at the keyboard's scaled size and the window manager has caught
  // up with it. None when it does not.
  Window launchScaled(const Scaling& s, std::vector<std::string> args) {
    own_->setResources(s.resources);
    args.insert(args.begin(), EXAMPLE_KEYBOARD);
    pid_ = runtime::testing::launchTapdeck(args, dir_.string(), s.environment(own_->name()));
    if (pid_ == 0) return None;
    const Window tapdeck = findTapdeck();
    if (tapdeck == None) return None;
    const bool shown = shownWithSize(tapdeck, [&](int w, int h) {
      return std::abs(w - s.scaled(layout_->sWidth())) <= 1 && std::abs(h - s.scaled(layout_->sHeight())) <= 1;
    });
    return shown && runtime::testing::windowManagerCaughtUp(display_) ? tapdeck : None;
  }

  // The centre of a key as it is drawn on the screen.
  Point drawnCentre(Window tapdeck, const std::string& name, const Scaling& s) {
    auto* key = dynamic_cast<model::TControl*>(layout_->FindComponentDeep(name));
    EXPECT_NE(key, nullptr) << name;
    if (!key) return {};
    return s.drawnCentre(windowOrigin(tapdeck), key->OriginInRoot(), key->Width(), key->Height());
  }

  std::unique_ptr<runtime::testing::DisplayOfItsOwn> own_;
};

TEST_F(TapdeckScaled, ClicksTypeTheKeysDrawnUnderThePointerAndDragsFollowIt) {
  for (const Scaling& s : kScalings) {
    SCOPED_TRACE(s.what);
    // Fresh settings: the keyboard starts at the lower right.
    std::filesystem::remove(dir_ / "user.reg");
    auto probe = x11::KeyProbeWindow::open(own_->name().c_str());
    ASSERT_TRUE(probe);
    // Moveable: a press on the background drags, a press on a key types.
    const Window tapdeck = launchScaled(s, {"-p6"});
    ASSERT_NE(tapdeck, None);
    for (const char* key : {"KeyQ", "KeyW", "KeyE"}) click(drawnCentre(tapdeck, key, s));
    EXPECT_TRUE(typesExactly(*probe, "qwe")) << typed(*probe);
    EXPECT_TRUE(
        runtime::testing::saveScreenPicture(display_, std::string(SCREENSHOT_DIR "/tapdeck-") + s.name + ".png"));

    // Up and left, from the lower right.
    const Point start = windowOrigin(tapdeck);
    const Point offset{-400, -300};
    const Point background{start.X + 3, start.Y + 3};
    drag(background, offset);
    // A window placed in the toolkit's units lands within a device pixel
    // or two of the pointer's offset.
    EXPECT_TRUE(eventually([&] {
      const Point at = windowOrigin(tapdeck);
      return std::abs(at.X - start.X - offset.X) <= 2 && std::abs(at.Y - start.Y - offset.Y) <= 2;
    })) << "moved by " << windowOrigin(tapdeck).X - start.X << "," << windowOrigin(tapdeck).Y - start.Y;
    stop();
  }
}

}  // namespace
