#include <gtest/gtest.h>

#include "clavo/platform/FakeKeyboardState.h"
#include "clavo/platform/VirtualKeys.h"

using namespace clavo;

TEST(KeyboardState, GetKeyStateGivesEachLockKeysToggleInBitZeroAndNothingForOtherKeys) {
  FakeKeyboardState state;
  state.numLock = true;
  EXPECT_EQ(state.getKeyState(VK_NUMLOCK), 1);
  EXPECT_EQ(state.getKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(state.getKeyState(VK_SCROLL), 0);
  state.numLock = false;
  state.capsLock = true;
  state.scrollLock = true;
  EXPECT_EQ(state.getKeyState(VK_NUMLOCK), 0);
  EXPECT_EQ(state.getKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(state.getKeyState(VK_SCROLL), 1);
  EXPECT_EQ(state.getKeyState(VK_SHIFT), 0);
  EXPECT_EQ(state.getKeyState('A'), 0);
}
