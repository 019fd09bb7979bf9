// Tapdeck on two monitors side by side (RandR monitors of one X screen of
// 3840x1080): a first start places the keyboard at its position on the
// primary monitor, and a restart brings it back to the monitor where it was
// left, whichever monitor is the primary one by then.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "DisplayOfItsOwn.h"
#include <X11/Xlib.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

constexpr int kMonitorWidth = 1920, kMonitorHeight = 1080;

class TapdeckMonitors : public runtime::testing::StandardKeyboardTest {
 protected:
  void SetUp() override {
    StandardKeyboardTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    own_ = runtime::testing::DisplayOfItsOwn::startSessionFor(display_, dir_, "3840x1080x24");
    ASSERT_TRUE(own_) << "no X server with a window manager of the test's own";
  }

  // Monitor 0 on the left, monitor 1 on the right; `primary` is the
  // primary one.
  bool setMonitors(int primary) {
    const char* names[] = {"A", "B"};
    for (const char* name : names) own_->run({"xrandr", "--delmonitor", name});
    bool ok = true;
    for (int m = 0; m < 2; ++m) {
      const std::string geometry = std::to_string(kMonitorWidth) + "/508x" + std::to_string(kMonitorHeight) + "/286+" +
                                   std::to_string(m * kMonitorWidth) + "+0";
      ok &= own_->run({"xrandr", "--setmonitor", std::string(m == primary ? "*" : "") + names[m], geometry,
                       m == 0 ? "screen" : "none"});
    }
    return ok;
  }

  // Starts Tapdeck with the standard keyboard and waits until it shows at
  // the keyboard's size; None when it does not.
  Window launchShown(std::vector<std::string> args) {
    args.insert(args.begin(), EXAMPLE_KEYBOARD);
    pid_ = runtime::testing::launchTapdeck(args, dir_.string(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + own_->name()});
    if (pid_ == 0) return None;
    const Window tapdeck = findTapdeck();
    if (tapdeck == None) return None;
    return shownAtLayoutSize(tapdeck) ? tapdeck : None;
  }

  // Whether the window comes to `expected`.
  bool comesTo(Window tapdeck, Point expected) {
    return eventually([&] { return windowOrigin(tapdeck) == expected; });
  }

  std::unique_ptr<runtime::testing::DisplayOfItsOwn> own_;
};

TEST_F(TapdeckMonitors, AFirstStartPlacesTheKeyboardOnThePrimaryMonitor) {
  for (int primary : {0, 1}) {
    SCOPED_TRACE(primary);
    std::filesystem::remove(dir_ / "user.reg");
    ASSERT_TRUE(setMonitors(primary));
    const Window tapdeck = launchShown({"-p5"});
    ASSERT_NE(tapdeck, None);
    const Point lowerRight{(primary + 1) * kMonitorWidth - layout_->sWidth(), kMonitorHeight - layout_->sHeight()};
    EXPECT_TRUE(comesTo(tapdeck, lowerRight)) << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y;
    stop();
  }
}

TEST_F(TapdeckMonitors, ARestartBringsTheKeyboardBackToTheMonitorWhereItWasLeft) {
  for (int left : {0, 1}) {
    SCOPED_TRACE(left);
    std::filesystem::remove(dir_ / "user.reg");
    ASSERT_TRUE(setMonitors(left));
    const Point upperLeft{left * kMonitorWidth, 0};
    Window tapdeck = launchShown({"-p1"});
    ASSERT_NE(tapdeck, None);
    ASSERT_TRUE(comesTo(tapdeck, upperLeft)) << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y;
    stop();
    // The other monitor is the primary one now.
    ASSERT_TRUE(setMonitors(1 - left));
    tapdeck = launchShown({});
    ASSERT_NE(tapdeck, None);
    EXPECT_TRUE(comesTo(tapdeck, upperLeft)) << windowOrigin(tapdeck).X << "," << windowOrigin(tapdeck).Y;
    stop();
  }
}

}  // namespace
