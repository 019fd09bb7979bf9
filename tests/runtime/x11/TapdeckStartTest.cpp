// Tapdeck started at the same moment as the window manager, as a session's
// autostart starts it: the window shows every time, whichever of the two
// comes up first, even when the manager starts as the window is mapped.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "DisplayOfItsOwn.h"
#include "TapdeckProcessFixture.h"

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

class TapdeckSessionStart : public runtime::testing::TapdeckProcessTest {};

TEST_F(TapdeckSessionStart, ShowsWhenStartedTogetherWithTheWindowManager) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A fresh server each time, as a session starts on one.
    auto own = runtime::testing::DisplayOfItsOwn::start(dir_);
    ASSERT_TRUE(own) << "no X server of the test's own";
    pid_ = runtime::testing::launchTapdeck({"-p1"}, dir_.string(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + own->name()});
    ASSERT_NE(pid_, 0);
    std::this_thread::sleep_for(own->windowManagerLag(round));
    ASSERT_TRUE(own->startWindowManager());
    ASSERT_TRUE(eventually([&] { return own->shownWindow(pid_, kTitle) != None; }));
    stop();
    own->endWindowManager();
  }
}

}  // namespace
